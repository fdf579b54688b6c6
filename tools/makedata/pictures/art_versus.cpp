#include "studio.h"

void makeVersusPictures(Studio&) {}
