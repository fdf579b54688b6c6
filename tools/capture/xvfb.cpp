#include "xvfb.h"

#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 30000;

// Xvfb writes its display number and a newline once it takes connections (-displayfd); an
// end of file first means it did not start.
std::string readDisplayNumber(int fd) {
    std::string number;
    int waited = 0;
    while (waited < startTimeoutMs) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, 100);
        processStopIfAsked();
        if (polled < 0 && errno != EINTR)
            return {};
        if (polled <= 0) {
            waited += 100;
            continue;
        }
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

} // namespace

bool xvfbFound() {
    if (!processFindOnPath("Xvfb").empty())
        return true;
    std::fprintf(stderr, "capture: Xvfb not found; install Debian's xvfb package (the capture "
                         "draws on its own Xvfb, so it needs no display)\n");
    return false;
}

bool xvfbStart(pid_t& pid, int width, int height) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "capture: cannot start Xvfb: %s\n", std::strerror(errno));
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = processSpawn({.args = {processFindOnPath("Xvfb"), "-displayfd", std::to_string(ready[1]),
                                 "-screen", "0", screen, "-nolisten", "tcp"},
                        .keep = ready[1],
                        .quiet = true,
                        .deathSignal = SIGTERM});
    close(ready[1]);
    const std::string number = pid > 0 ? readDisplayNumber(ready[0]) : std::string();
    close(ready[0]);
    if (number.empty()) {
        std::fprintf(stderr, "capture: Xvfb did not start (a screen of %s)\n", screen.c_str());
        xvfbStop(pid);
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void xvfbStop(pid_t& pid) {
    processEnd(pid, SIGTERM);
}
