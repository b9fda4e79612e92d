#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <QIODevice>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "descriptor_device.h"

// Output paths are hostile: basisdump writes regular files only, follows a
// symbolic link only to a regular file, and never replaces a file it was
// not asked to replace, not even one that appears while it writes.
//
// Each file is written to a temporary beside its target and moved there by
// CommitAll: without replacing, with a rename that fails if the target has
// appeared meanwhile; with replacing, over the file that was there, so other
// hard links keep the old content and the new file belongs to whoever runs
// basisdump. If the run fails first, the temporaries go and every target
// stays as it was.
// The name of an output in messages: 'FILE' as given, or standard output.
std::string OutputName(const QIODevice& device);

// The system calls whose failures a test cannot bring about otherwise:
// fchmod answers EPERM on vfat and CIFS, which a test cannot mount, and
// renameat2 ENOSYS on older kernels and under seccomp filters. The defaults
// are the system's own.
struct FileSystemCalls {
    int (*fchmod)(int descriptor, mode_t mode) = ::fchmod;
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags) = ::renameat2;
};

class OutputFiles {
public:
    explicit OutputFiles(bool replaceExisting, const FileSystemCalls& calls = {})
        : replaceExisting_(replaceExisting), calls_(calls) {}
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // The name that stands for standard output.
    static bool IsStandardOutput(const std::string& path) { return path == "-"; }

    // Checks the target and opens its temporary, or standard output for "-".
    // Throws BadRequest when the target is a folder, not a regular file, a
    // broken link or a link loop, exists (unless replacing), is named twice,
    // or cannot be created.
    QIODevice& Open(const std::string& path);

    // Moves every temporary to its target, in the order opened. Throws
    // TargetAppeared when a target appeared, or stopped being a regular file,
    // after Open; that target is left as it is, and the files this call had
    // already created are taken back. Throws WriteFailure when the data could
    // not be stored.
    void CommitAll();

private:
    // The hidden file an output is written to, owned from the moment it
    // exists: whatever stops the run, it goes (closed and unlinked) with its
    // owner, unless it has been moved to the target.
    class Temporary {
    public:
        Temporary() = default;
        ~Temporary();
        Temporary(const Temporary&) = delete;
        Temporary& operator=(const Temporary&) = delete;

        // Makes the file from a mkostemp pattern; false, with errno set, if
        // it cannot be had.
        bool Create(std::string pattern);
        int Descriptor() const { return descriptor_; }
        const std::string& Path() const { return path_; }
        // The descriptor, for the caller to close.
        int TakeDescriptor() { return std::exchange(descriptor_, -1); }
        // The file has become the target; its name is no longer ours.
        void Moved() { path_.clear(); }

    private:
        std::string path_;
        int descriptor_ = -1;
    };

    struct Output {
        std::string path;    // as given
        std::string target;  // absolute, links resolved; empty for standard output
        mode_t mode = 0;
        bool replaces = false;  // a file stood at the target when it was checked
        Temporary temporary;    // before the device that writes into it, which so goes first
        DescriptorDevice device;
        dev_t device_id = 0;  // the temporary's identity, to take back only our own
        ino_t inode = 0;
        bool committed = false;
    };

    void FindTarget(Output& output) const;
    void Commit(Output& output);
    void TakeBackNewFiles();

    bool replaceExisting_;
    FileSystemCalls calls_;
    std::vector<std::unique_ptr<Output>> outputs_;
};
