#include "studio.h"

void makeGreetingPictures(Studio&) {}
