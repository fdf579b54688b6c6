// makedata DIR [--only songs|pictures|scenes] [--contact-sheet FILE.png] — writes the show's
// songs, pictures and scenes.
#include "makedata.h"
#include "marbloz_version.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Goes to standard output when asked for, and to standard error after a bad command line.
void usage(FILE* out) {
    std::fprintf(
        out, "usage: makedata DIR [--only songs|pictures|scenes] [--contact-sheet FILE.png]\n"
             "Writes the show's content (seven XM songs, its JPEG pictures and its six scene\n"
             "directories) under DIR. The output is the same, byte for byte, on every run.\n"
             "  --only PART   write only that part\n"
             "  --contact-sheet FILE.png\n"
             "                afterwards, draw every picture under DIR on one sheet for review\n"
             "  --help        show this text\n"
             "  --version     print the version\n");
}

} // namespace

// Exits with 0 on success, 1 when something could not be made and 2 for a bad command line, which
// is found before anything is written.
int main(int argc, char** argv) {
    if (version::versionRequested(argc, argv, "makedata"))
        return 0;
    std::string dir;
    std::string only;
    std::string contactSheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        // An option given last, without its value, fails the i + 1 test and ends up in the branch
        // for unexpected arguments.
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
            if (only != "songs" && only != "pictures" && only != "scenes") {
                std::fprintf(stderr, "makedata: unknown part '%s'\n", only.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            // Takes the next argument as it is, even one that starts with a dash.
            contactSheet = argv[++i];
        } else if (argv[i][0] == '-' || !dir.empty()) {
            std::fprintf(stderr, "makedata: unexpected argument '%s'\n", argv[i]);
            usage(stderr);
            return 2;
        } else {
            dir = argv[i];
        }
    }
    if (dir.empty()) {
        usage(stderr);
        return 2;
    }
    std::error_code error;
    // A directory that already exists is not an error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "makedata: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Each call stands to the left of && so that it runs even after an earlier part failed: if the
    // songs fail, the pictures and scenes are still attempted and the exit code is 1.
    bool ok = true;
    if (only.empty() || only == "songs")
        ok = makeSongs(dir) && ok;
    if (only.empty() || only == "pictures")
        ok = makePictures(dir) && ok;
    if (only.empty() || only == "scenes")
        ok = makeScenes(dir) && ok;
    // Comes last because it draws what is on disk, including what this run has just written; with
    // --only songs it shows the pictures already there.
    if (!contactSheet.empty())
        ok = makeContactSheet(dir, contactSheet) && ok;
    return ok ? 0 : 1;
}
