#include "xvfb.h"

#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 30000;

// The server admits only clients that show its cookie, so another user of the machine can
// neither read the capture's screen nor draw on it. Kept in a fixed buffer: removed on any end.
char authPath[4096] = "";

bool readRandom(unsigned char* bytes, size_t count) {
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    while (fd >= 0 && done < count) {
        const ssize_t n = read(fd, bytes + done, count - done);
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    if (fd >= 0)
        close(fd);
    return done == count;
}

// An authority file of one entry that holds for any host and display number (the number is
// Xvfb's choice, known only once it runs), and points this process's X clients at it.
bool writeCookie() {
    unsigned char cookie[16];
    if (!readRandom(cookie, sizeof cookie))
        return false;
    std::error_code error;
    const std::string pattern =
        (std::filesystem::temp_directory_path(error) / "capture-xauth-XXXXXX").string();
    if (error || pattern.size() >= sizeof authPath)
        return false;
    pattern.copy(authPath, pattern.size());
    authPath[pattern.size()] = '\0';
    const int fd = mkstemp(authPath); // mode 0600
    if (fd < 0) {
        authPath[0] = '\0';
        return false;
    }
    std::string entry;
    auto field = [&entry](const void* data, size_t size) {
        entry += static_cast<char>(size >> 8);
        entry += static_cast<char>(size & 0xff);
        entry.append(static_cast<const char*>(data), size);
    };
    entry += "\xff\xff"; // any family
    field("", 0);        // any address
    field("", 0);        // any display number
    field("MIT-MAGIC-COOKIE-1", 18);
    field(cookie, sizeof cookie);
    const bool written =
        write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    if (close(fd) != 0 || !written)
        return false;
    setenv("XAUTHORITY", authPath, 1);
    return true;
}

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
    if (!writeCookie()) {
        std::fprintf(stderr, "capture: cannot write the Xvfb's authority file: %s\n",
                     std::strerror(errno));
        close(ready[0]);
        close(ready[1]);
        xvfbStop(pid);
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = processSpawn({.args = {processFindOnPath("Xvfb"), "-displayfd", std::to_string(ready[1]),
                                 "-screen", "0", screen, "-nolisten", "tcp", "-auth", authPath},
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
    if (authPath[0] != '\0')
        unlink(authPath);
    authPath[0] = '\0';
}
