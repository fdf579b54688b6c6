// Places where writing fails, for the tools' tests of their outputs: a device that is always
// full, a small filesystem (filled to its last byte, or empty but far too small), and a folder
// nothing can be written in. The filesystems are tmpfs mounts the test makes itself, where it
// may (as root, or wherever mount works); elsewhere their paths are empty and the rows that need
// them are skipped.
#pragma once

#include "support.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct FailingOutputs {
    FailingOutputs() {
        smallDisk = mountTmpfs("small", "size=1m");
        fullDisk = mountTmpfs("full", "size=256k");
        if (!fullDisk.empty())
            runProgram("head -c 1M /dev/zero > " + fullDisk + "/filler 2>/dev/null");
        if (geteuid() == 0) {
            readOnly = mountTmpfs("readonly", "size=64k,ro");
        } else {
            readOnly = (dir.path / "readonly").string();
            std::filesystem::create_directory(readOnly);
            std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
        }
    }
    ~FailingOutputs() {
        for (const std::string& mount : mounts)
            runProgram("umount -l " + mount + " 2>/dev/null");
        if (geteuid() != 0 && !readOnly.empty())
            std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    }
    FailingOutputs(const FailingOutputs&) = delete;
    FailingOutputs& operator=(const FailingOutputs&) = delete;

    // A place to write: the folder, and the words the system gives for writing there.
    struct Place {
        std::string folder;
        std::string reason;
    };
    // Every folder this machine could make, with its reason; /dev/full is the caller's own.
    std::vector<Place> folders() const {
        std::vector<Place> places;
        if (!smallDisk.empty())
            places.push_back({smallDisk, "No space left on device"});
        if (!fullDisk.empty())
            places.push_back({fullDisk, "No space left on device"});
        if (!readOnly.empty())
            places.push_back(
                {readOnly, geteuid() == 0 ? "Read-only file system" : "Permission denied"});
        return places;
    }

    TempDir dir{"failing_outputs"};
    std::string smallDisk; // 1 MiB, empty
    std::string fullDisk;  // full to the last byte
    std::string readOnly;

  private:
    std::string mountTmpfs(const std::string& name, const std::string& options) {
        const std::string path = (dir.path / name).string();
        std::filesystem::create_directory(path);
        if (runProgram("mount -t tmpfs -o " + options + " tmpfs " + path + " 2>&1").status != 0) {
            std::fprintf(stderr, "(cannot mount a %s tmpfs here: its cases are skipped)\n",
                         options.c_str());
            return {};
        }
        mounts.push_back(path);
        return path;
    }
    std::vector<std::string> mounts;
};

} // namespace testsupport
