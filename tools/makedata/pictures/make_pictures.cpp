// Placeholder until this part of the content is written.
#include "makedata.h"

bool makePictures(const std::string&) { return true; }
