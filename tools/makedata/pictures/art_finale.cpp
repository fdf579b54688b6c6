#include "studio.h"

void makeFinalePictures(Studio&) {}
