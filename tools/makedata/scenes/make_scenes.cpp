// Placeholder until this part of the content is written.
#include "makedata.h"

bool makeScenes(const std::string&) { return true; }
