// What many test programs need: temporary directories, running a program and reading its
// output, whole files and directory trees as bytes, and one GL window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh, empty directory of its own under the system's temp folder (name starts with prefix).
std::filesystem::path makeTempDir(const std::string& prefix);

// A directory that removes itself and everything in it when the test is done with it.
struct TempDir {
    explicit TempDir(const std::string& prefix = "test") : path(makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // A path inside the directory, as the C-string APIs under test take it.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// A file holding the given bytes, alone in a directory of its own that goes with it.
struct TempFile {
    explicit TempFile(std::string_view bytes, const std::string& name = "file");
    explicit TempFile(const std::vector<uint8_t>& bytes, const std::string& name = "file");
    TempDir dir;
    std::filesystem::path path;
};

// A shell command's standard output and exit status (-1 when it could not run).
struct ProgramRun {
    std::string out;
    int status = -1;
};
ProgramRun runProgram(const std::string& command);

std::string readFile(const std::filesystem::path& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool writeFile(const std::filesystem::path& path, std::string_view bytes);
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Every regular file under root, by its path relative to root.
std::map<std::string, std::string> directoryContents(const std::filesystem::path& root);

// One GLUT window for the whole test program, created on first use with a double-buffered RGBA
// and depth framebuffer of the given size, its context current and its viewport set.
void openGlWindow(int width, int height);
// The back buffer as RGB bytes, bottom row first: the whole window, or the rectangle whose
// lower-left pixel is (x, y).
std::vector<uint8_t> readBackRgb(int width, int height, int x = 0, int y = 0);

} // namespace testsupport
