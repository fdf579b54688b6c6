/*
 * Turns a stop signal into an orderly end of the process, and starts, waits for and ends child
 * programs. The handler just records the signal and wakes the main thread; processStopIfAsked,
 * also called from an interrupted processWait, later finds it and lets processStop run the
 * registered cleanup. That state is global to the process, and processWatchStops fills it before
 * installing the handlers that read it.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t stopSignal = 0;
pthread_t mainThread;
void (*cleanupAtEnd)() = nullptr;
constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only the main thread acts on a stop: a signal another thread (the GL's) takes is passed on,
// so that the main thread's blocking call returns with EINTR.
void onStopSignal(int signal) {
    // The first signal wins: INT followed by TERM still ends the process by INT.
    if (stopSignal == 0)
        stopSignal = signal;
    if (!pthread_equal(pthread_self(), mainThread))
        pthread_kill(mainThread, signal);
}

void cleanupOnExit() {
    if (cleanupAtEnd)
        cleanupAtEnd();
}

} // namespace

void processWatchStops(void (*cleanup)()) {
    mainThread = pthread_self();
    cleanupAtEnd = cleanup;
    std::atexit(cleanupOnExit);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a blocked write or wait returns to look at the stop
    for (int signal : stopSignals)
        sigaction(signal, &action, nullptr);
}

int processStopSignal() {
    return stopSignal;
}

void processStop() {
    const int signal = stopSignal != 0 ? stopSignal : SIGTERM;
    void (*cleanup)() = cleanupAtEnd;
    // Cleared before the call, so a stop or an exit reached from inside the cleanup does not run
    // it again.
    cleanupAtEnd = nullptr;
    if (cleanup)
        cleanup();
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // While blocked, the raised signal would stay pending and the process would not die of it.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void processStopIfAsked() {
    if (stopSignal != 0)
        processStop();
}

void processLeaveStopsToMain() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : stopSignals)
        sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::string processFindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

pid_t processSpawn(const ChildSpec& spec) {
    // Built before the fork, since allocating in the child could deadlock on a lock another thread
    // held.
    std::vector<char*> argv;
    for (const std::string& arg : spec.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls until exec.
    setpgid(0, 0);
    // A parent that died before prctl took effect sends no death signal; the changed parent pid
    // reveals it.
    if (spec.deathSignal != 0 &&
        (prctl(PR_SET_PDEATHSIG, spec.deathSignal) != 0 || getppid() != parent))
        _exit(127); // the capture is already gone
    for (int signal : stopSignals)
        std::signal(signal, SIG_DFL);
    // An ignored signal stays ignored across exec, unlike a handled one.
    std::signal(SIGPIPE, SIG_DFL);
    if (spec.input >= 0)
        dup2(spec.input, 0);
    if (spec.quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    // Clears close-on-exec, so the descriptor survives under the same number.
    if (spec.keep >= 0)
        fcntl(spec.keep, F_SETFD, 0);
    execv(argv[0], argv.data());
    _exit(127);
}

int processWait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
        processStopIfAsked();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void processEnd(pid_t& pid, int signal) {
    if (pid <= 0)
        return;
    kill(pid, signal);
    int status = 0;
    // Retries without looking for a stop, because the cleanup itself may be what is waiting here.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
