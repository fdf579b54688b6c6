// The programs a capture starts (Xvfb, ffmpeg) and how a capture ends. Every child dies with
// the capture however it ends, even by KILL (the kernel signals it when its parent dies), and
// sits in a process group of its own, so a terminal's Ctrl-C reaches the capture alone, which
// then ends them in order. TERM, INT and HUP stop the capture: it runs its cleanup (ending the
// children, removing what it wrote) and dies of the same signal.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Installs the handlers for TERM, INT and HUP, and cleanup for any end of the program: a stop,
// a return from main or an exit() deep inside a library. Main thread, before any other thread.
void processWatchStops(void (*cleanup)());
// The signal that asked the capture to stop, 0 while none has.
int processStopSignal();
// Runs the cleanup and dies of the stop signal.
[[noreturn]] void processStop();
// Stops now if a stop has been asked for.
void processStopIfAsked();
// Called by a thread of the capture's own as it starts: the stop signals are never delivered to
// it, so none breaks into what it does; the main thread takes them.
void processLeaveStopsToMain();

// The program's full path on PATH, empty when there is none.
std::string processFindOnPath(const char* name);

struct ChildSpec {
    std::vector<std::string> args; // args[0] is the full path
    int input = -1;                // becomes standard input, if given
    int keep = -1;                 // a descriptor the child keeps open, if given
    bool quiet = false;            // standard output and error to /dev/null
    int deathSignal = 0;           // what the child gets when the capture dies
};
// Starts the child; -1 when it cannot.
pid_t processSpawn(const ChildSpec& spec);
// Waits for the child to end; its exit status, or -1 when a signal ended it. A stop asked for
// meanwhile stops the capture.
int processWait(pid_t pid);
// Sends the signal (when the child is still there) and waits for it; pid becomes -1.
void processEnd(pid_t& pid, int signal);
