// The show's content generator: each part writes its files under a data directory and returns
// false (after printing why on standard error) when it cannot.
#pragma once

#include <string>

bool makeSongs(const std::string& dataDir);
bool makePictures(const std::string& dataDir);
bool makeScenes(const std::string& dataDir);
