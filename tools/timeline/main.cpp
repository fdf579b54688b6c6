// timeline: prints the show's table, one segment a line, for scripts that need its timing.
#include "marbloz_version.h"
#include "segments.h"
#include "shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* usage =
    "usage: timeline\n"
    "Prints the show's segments in order, one a line, tab-separated:\n"
    "  name, nominal start and length in seconds of show time (the thresholds; each hand-over\n"
    "  comes up to one frame later), the song it plays and its scene directory (\"-\": none).\n"
    "The last line is the closing segment, which ends the show.\n"
    "  --help       show this text\n"
    "  --version    print the version\n";

// A segment may have no song or scene directory, and a null pointer given to printf's %s is
// undefined. The dash also keeps the column filled, so a script that splits on whitespace still
// finds five fields.
const char* orNone(const char* text) {
    return text ? text : "-";
}

} // namespace

int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "timeline"))
        return 0;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "timeline: takes no arguments\n%s", usage);
        return 2;
    }
    // Running sum of the thresholds already printed: thresholds of 10 and 5 give starts 0 and 10,
    // and the closing line gets 15.
    double start = 0.0;
    for (const shell::Segment& segment : segments::demoShow) {
        std::printf("%s\t%g\t%g\t%s\t%s\n", segment.name, start,
                    static_cast<double>(segment.threshold), orNone(segment.song),
                    orNone(segment.sceneDirectory));
        start += segment.threshold;
    }
    std::printf("closing\t%g\t0\t-\t-\n", start);
    // A table cut short (a full disk, a closed pipe) must not pass for the show's.
    const bool failed = std::ferror(stdout) != 0;
    // Cleared so that strerror can't report a stale error. If an earlier write failed but this
    // flush succeeds, errno stays 0 and EIO stands in for the lost cause.
    errno = 0;
    if (std::fflush(stdout) != 0 || failed) {
        std::fprintf(stderr, "timeline: cannot write standard output: %s\n",
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
