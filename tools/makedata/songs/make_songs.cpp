// Placeholder until this part of the content is written.
#include "makedata.h"

bool makeSongs(const std::string&) { return true; }
