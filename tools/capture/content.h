// The show's content checked before a capture draws anything: a video of a show whose songs,
// pictures or scenes did not load must not pass for the show.
#pragma once

#include "options.h"

// Every song, picture and scene the capture will load (the show's, or the one scene's), read
// with the show's own readers. Says on standard error, one line each, which file failed and why;
// true when none did.
bool contentLoads(const CaptureOptions& options);

// A picture that failed to load while the show ran (a scene's own, which only the scene knows),
// said once; true when there was a new one.
bool contentNewPictureFailures();
