#include "studio.h"

void makeCreditPictures(Studio&) {}
