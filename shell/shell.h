// Demo shell: window, GL state, show clock, segment framework and shutdown.
#pragma once

void initGlState();
[[noreturn]] void shutdownDemo();
