/*
 * Carries an output from open through writes to a commit or an abandon, with the OutputFile as the
 * only state. A non-empty reason marks it as failed: further writes are refused and the commit
 * discards the result. A non-empty written names what is still uncommitted, which is how
 * outputAbandon, also run by the destructor, knows whether a temporary file has to be removed.
 */
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tools {

namespace {

namespace fs = std::filesystem;

// Only a regular file (or none yet) can be replaced by a rename; anything else is written as is.
bool writtenInPlace(const std::string& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    return !error && fs::exists(status) && !fs::is_regular_file(status);
}

// Keeps the first reason only, and replaces an empty one so that a failure can't pass for success.
void fail(OutputFile& output, const std::string& reason) {
    if (output.reason.empty())
        output.reason = reason.empty() ? std::strerror(EIO) : reason;
}

void failWith(OutputFile& output, int error) {
    fail(output, std::strerror(error != 0 ? error : EIO));
}

} // namespace

OutputFile::~OutputFile() {
    outputAbandon(*this);
}

bool outputOpen(OutputFile& output, const std::string& target) {
    // Must come before target changes, since it compares the previous written and target to decide
    // what to remove.
    outputAbandon(output);
    output.target = target;
    output.reason.clear();
    output.written = writtenInPlace(target) ? target : target + ".part";
    output.file = std::fopen(output.written.c_str(), "wb");
    if (!output.file) {
        failWith(output, errno);
        // The open failed, so a later abandon must not remove a file of that name.
        output.written.clear();
        return false;
    }
    return true;
}

bool outputWrite(OutputFile& output, const void* data, size_t bytes) {
    if (!output.reason.empty() || !output.file)
        return false;
    if (bytes > 0 && std::fwrite(data, 1, bytes, output.file) != bytes) {
        failWith(output, errno);
        return false;
    }
    return true;
}

bool outputCommit(OutputFile& output) {
    if (!output.file)
        return false;
    if (std::fflush(output.file) != 0)
        failWith(output, errno);
    // Runs even after a failed write or flush, and can itself report an error for buffered data.
    if (std::fclose(output.file) != 0)
        failWith(output, errno);
    output.file = nullptr;
    if (output.reason.empty() && output.written != output.target) {
        std::error_code error;
        fs::rename(output.written, output.target, error);
        if (error)
            fail(output, error.message());
    }
    // The file is already closed here, so this only removes the temporary name.
    if (!output.reason.empty()) {
        outputAbandon(output);
        return false;
    }
    output.written.clear();
    return true;
}

void outputAbandon(OutputFile& output) {
    if (output.file)
        std::fclose(output.file);
    output.file = nullptr;
    // A target written in place, such as a device, is never removed.
    if (!output.written.empty() && output.written != output.target)
        std::remove(output.written.c_str());
    output.written.clear();
}

std::string outputFailure(const OutputFile& output) {
    return "cannot write " + output.target + ": " + output.reason;
}

bool outputWholeFile(const std::string& target, const void* data, size_t bytes,
                     std::string& failure) {
    OutputFile output;
    if (outputOpen(output, target) && outputWrite(output, data, bytes) && outputCommit(output))
        return true;
    // Abandoning leaves target and reason alone, so the message can still be built after a failed
    // commit.
    failure = outputFailure(output);
    return false;
}

} // namespace tools
