/*
 * Implements the helpers that tests share for temporary files, shell commands and the GL window.
 * Failures come back as values: an empty path, a status of -1 or a false result. TempFile builds
 * on the directory and writing helpers, and directoryContents on readFile. openGlWindow has to run
 * before readBackRgb, which reads from the current GL context.
 */
#include "support.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace testsupport {

fs::path makeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside pattern itself, so the string must be writable and
    // outlive the use of made.
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? fs::path(made) : fs::path();
}

ProgramRun runProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    // The output is drained to its end before pclose, since a command blocked on a full pipe would
    // never exit.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // A command the shell cannot find still counts as an exit, with the shell's status 127; -1 is
    // left for an end by a signal.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TempFile::TempFile(std::string_view bytes, const std::string& name)
    : dir("file"), path(dir.path / name) {
    writeFile(path, bytes);
}

TempFile::TempFile(const std::vector<uint8_t>& bytes, const std::string& name)
    : dir("file"), path(dir.path / name) {
    writeFile(path, bytes);
}

std::map<std::string, std::string> directoryContents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
    return files;
}

// Only the first call's size counts; later calls return at once, whatever size they ask for.
void openGlWindow(int width, int height) {
    static bool open = false;
    if (open)
        return;
    open = true;
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("tests");
    glViewport(0, 0, width, height);
}

std::vector<uint8_t> readBackRgb(int width, int height, int x, int y) {
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 would pad rows: at a width of 37 a row is 111 bytes, GL would
    // step 112, and the last rows would run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace testsupport
