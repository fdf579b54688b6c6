/*
 * Tries the show's songs, pictures and scene definitions before a capture and turns each result
 * into true or false. Each check asks fileProblem for a plain reason first, runs the real reader
 * only if there is none, and hands the outcome to report. The paths already reported are kept in
 * one set, which the later check of textures loaded during the show also consults, so a path is
 * named once across both.
 */
#include "content.h"

#include "gfx.h"
#include "music.h"
#include "scene.h"
#include "segments.h"
#include "shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> said;

// What is wrong with the file before a reader sees it: missing, empty, unreadable; "" if none.
std::string fileProblem(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error))
        return "missing";
    // On an error file_size gives the largest value, not 0, so a failed query falls through to the
    // open below, which supplies the reason.
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == 0)
        return "empty";
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::string("cannot be read: ") + std::strerror(errno);
    std::fclose(file);
    return {};
}

// Returns whether the file is good, not whether a line was printed: a second failure of one path
// is silent but still false.
bool report(const std::string& path, const std::string& problem) {
    if (problem.empty() || !said.insert(path).second)
        return problem.empty();
    std::fprintf(stderr, "capture: %s: %s\n", path.c_str(), problem.c_str());
    return false;
}

bool songLoads(const char* path) {
    std::string problem = fileProblem(path);
    if (problem.empty()) {
        music::Song* song = music::songLoad(path, nullptr);
        if (song)
            music::songFree(song);
        else
            problem = "not an XM song the engine can read";
    }
    return report(path, problem);
}

bool pictureLoads(const char* path, gfx::DecodedPicture& picture) {
    std::string problem = fileProblem(path);
    if (problem.empty() && !gfx::jpegDecodeFile(path, picture))
        problem = "not a JPEG picture it can decode";
    return report(path, problem);
}

bool picturesLoad(const shell::SegmentPicture& entry) {
    gfx::DecodedPicture colour, mask;
    // Both files are tried before the results are combined, so one run names both failures.
    const bool colourLoads = pictureLoads(entry.colourFile, colour);
    if (!entry.maskFile || std::strcmp(entry.maskFile, "NULL") == 0)
        return colourLoads;
    const bool maskLoads = pictureLoads(entry.maskFile, mask);
    // Sizes are compared only once both have decoded.
    if (colourLoads && maskLoads && (mask.width != colour.width || mask.height != colour.height))
        return report(entry.maskFile,
                      "a mask of another size than its picture " + std::string(entry.colourFile));
    return colourLoads && maskLoads;
}

bool sceneLoads(const char* directory) {
    const std::string definition = std::string(directory) + "/scene.definition";
    std::string problem = fileProblem(definition);
    if (problem.empty() && !scene::sceneDefinitionReadable(directory))
        problem = "not a scene definition it can read";
    return report(definition, problem);
}

} // namespace

bool contentLoads(const CaptureOptions& options) {
    music::musicUseStdioFiles();
    if (!options.sceneDir.empty())
        return sceneLoads(options.sceneDir.c_str());
    bool ok = true;
    for (const shell::Segment& segment : segments::demoShow) {
        // The call stands left of && so that it runs even when ok is already false, and later
        // failures are still named.
        if (segment.song)
            ok = songLoads(segment.song) && ok;
        for (const shell::SegmentPicture& picture : segment.pictures)
            ok = picturesLoad(picture) && ok;
        if (segment.sceneDirectory)
            ok = sceneLoads(segment.sceneDirectory) && ok;
    }
    return ok;
}

bool contentNewPictureFailures() {
    bool found = false;
    // Rows already in said are skipped here because report returns false for old and new failures
    // alike.
    for (const gfx::TextureRow& row : gfx::textureRows())
        if (row.glName == 0 && !said.count(row.fileName)) {
            report(row.fileName, "cannot be loaded as a picture");
            found = true;
        }
    return found;
}
