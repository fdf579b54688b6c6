// One way for the tools to write a file: under a temporary name beside the target, renamed into
// place only when every write, the flush and the close succeeded, so a failed or stopped run
// never leaves a file that looks complete. A target that is a device or a pipe (/dev/stdout,
// /dev/full) is written as it is.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tools {

struct OutputFile {
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file not committed is abandoned.
    ~OutputFile();

    std::string target;
    std::string written; // the name being written: target + ".part", or target itself
    FILE* file = nullptr;
    std::string reason; // the first failure, in the system's words; empty while all is well
};

// Opens for writing; false (reason set) when it cannot.
bool outputOpen(OutputFile& output, const std::string& target);
// False, keeping the first reason, once any write has failed.
bool outputWrite(OutputFile& output, const void* data, size_t bytes);
// Flushes, closes and renames into place; on failure removes what was written.
bool outputCommit(OutputFile& output);
// Closes and removes what was written, if anything.
void outputAbandon(OutputFile& output);
// "cannot write TARGET: the system's reason", for the tool's message.
std::string outputFailure(const OutputFile& output);

// The whole file at once: open, write, commit. False (reason in failure) when anything failed.
bool outputWholeFile(const std::string& target, const void* data, size_t bytes,
                     std::string& failure);

} // namespace tools
