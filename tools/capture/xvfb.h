// The capture's own X server: an Xvfb of exactly the size it draws at, started by the capture
// itself (so the process its user started is the one that owns it) and ended with it.
#pragma once

#include <sys/types.h>

// Whether Xvfb is installed; when not, says what to install.
bool xvfbFound();
// Starts Xvfb with one screen of width x height on a display number it picks itself, waits until
// it takes connections and points DISPLAY at it; only clients holding its cookie (XAUTHORITY,
// set here) get in. False, with a message, when it cannot.
bool xvfbStart(pid_t& pid, int width, int height);
// Ends it (it removes its lock and socket on TERM).
void xvfbStop(pid_t& pid);
