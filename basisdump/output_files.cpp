#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dump_errors.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What a file that is not regular is, for the refusal.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

std::string RealPath(const std::string& path, int& error) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
        error = errno;
        return {};
    }
    return resolved;
}

[[noreturn]] void CannotCreate(const std::string& path, int error) {
    throw BadRequest("cannot create " + Quoted(path) + ": " + Reason(error) +
                     "; give a path in a folder that exists and is writable");
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFiles::Temporary::~Temporary() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!path_.empty()) unlink(path_.c_str());
}

bool OutputFiles::Temporary::Create(std::string pattern) {
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    path_ = std::move(pattern);
    // With standard output closed, the temporary could get its number, and
    // a later "-" would write into it; keep it clear of 0, 1 and 2.
    if (descriptor > STDERR_FILENO) {
        descriptor_ = descriptor;
        return true;
    }
    descriptor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    close(descriptor);
    errno = error;
    return descriptor_ >= 0;
}

std::string OutputName(const QIODevice& device) {
    const QString name = device.objectName();
    return name.isEmpty() ? "the output" : QFile::encodeName(name).toStdString();
}

// The absolute path to write, links resolved, and the mode the new file
// gets (the permissions of the file it replaces, if any).
void OutputFiles::FindTarget(Output& output) const {
    const std::string& path = output.path;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) CannotCreate(path, errno);
        // A new file: its folder must exist; the name stays as given.
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        int error = 0;
        const std::string resolved = RealPath(folder, error);
        if (resolved.empty()) CannotCreate(path, error);
        output.mode = NewFileMode();
        output.target = resolved + (resolved.back() == '/' ? "" : "/") + name;
        return;
    }

    struct stat target = link;
    if (S_ISLNK(link.st_mode) && stat(path.c_str(), &target) != 0) {
        if (errno == ELOOP) throw BadRequest(Quoted(path) + " is a symbolic link loop");
        if (errno == ENOENT) throw BadRequest(Quoted(path) + " is a broken symbolic link");
        CannotCreate(path, errno);
    }
    if (S_ISDIR(target.st_mode)) throw BadRequest(Quoted(path) + " is a folder; give a file name");
    if (!S_ISREG(target.st_mode))
        throw BadRequest(Quoted(path) + " is " + KindOf(target.st_mode) +
                         "; basisdump replaces regular files only (use standard output for a "
                         "pipe)");
    if (!replaceExisting_) throw BadRequest(Quoted(path) + " exists; add --force to replace it");
    int error = 0;
    const std::string resolved = RealPath(path, error);
    if (resolved.empty()) CannotCreate(path, error);
    // The permission bits only: set-user-ID or set-group-ID would turn the
    // data into a program that runs as the old file's owner or group, and a
    // regular file's sticky bit means nothing.
    output.mode = target.st_mode & 0777;
    output.replaces = true;
    output.target = resolved;
}

QIODevice& OutputFiles::Open(const std::string& path) {
    auto output = std::make_unique<Output>();
    output->path = path;
    if (IsStandardOutput(path)) {
        for (const auto& other : outputs_)
            if (other->target.empty())
                throw BadRequest(
                    "standard output ('-') is named by two outputs; give each its own");
        if (!output->device.OpenFor(STDOUT_FILENO))
            throw WriteFailure("cannot write standard output: " +
                               output->device.errorString().toStdString());
        output->device.setObjectName(QStringLiteral("standard output"));
        outputs_.push_back(std::move(output));
        return outputs_.back()->device;
    }

    if (path.empty() || path.back() == '/')
        throw BadRequest(Quoted(path) + " names no file; give a file name");
    FindTarget(*output);
    for (const auto& other : outputs_)
        if (other->target == output->target)
            throw BadRequest(Quoted(path) + " is named by two outputs; give each its own file");

    // The temporary lies beside the target, so the final rename stays on one
    // file system; it is hidden and removed if the run stops first.
    const std::size_t slash = output->target.find_last_of('/');
    std::string pattern = output->target.substr(0, slash + 1) + ".basisdump-XXXXXX";
    // From here on a failure removes the temporary with `output`.
    if (!output->temporary.Create(std::move(pattern))) CannotCreate(path, errno);
    const int descriptor = output->temporary.Descriptor();
    struct stat own {};
    if (fstat(descriptor, &own) != 0 || calls_.fchmod(descriptor, output->mode) != 0)
        CannotCreate(path, errno);
    output->device_id = own.st_dev;
    output->inode = own.st_ino;
    if (!output->device.OpenFor(descriptor)) CannotCreate(path, EBADF);
    output->device.setObjectName(QFile::decodeName(Quoted(path).c_str()));
    outputs_.push_back(std::move(output));
    return outputs_.back()->device;
}

void OutputFiles::Commit(Output& output) {
    if (output.target.empty()) return;  // standard output: nothing to move
    output.device.close();
    const int descriptor = output.temporary.TakeDescriptor();
    // Errors of delayed writes (a full disk, for one) show here at the latest.
    if (fsync(descriptor) != 0) {
        const int error = errno;
        close(descriptor);
        throw WriteFailure("cannot write " + Quoted(output.path) + ": " + Reason(error));
    }
    if (close(descriptor) != 0)
        throw WriteFailure("cannot write " + Quoted(output.path) + ": " + Reason(errno));

    const char* const from = output.temporary.Path().c_str();
    const char* const to = output.target.c_str();
    if (!replaceExisting_) {
        // Fails, leaving the target alone, if anything has appeared there.
        int result = calls_.renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that flag, or a kernel (or a seccomp
            // filter) without the call: a hard link fails the same way.
            result = link(from, to);
            if (result == 0) unlink(from);
        }
        if (result != 0 && errno == EEXIST)
            throw TargetAppeared(Quoted(output.path) +
                                 " appeared while basisdump was writing it; it was left as it is");
        if (result != 0)
            throw WriteFailure("cannot write " + Quoted(output.path) + ": " + Reason(errno));
    } else {
        // The rename would replace anything; look once more just before it.
        struct stat now {};
        if (lstat(to, &now) == 0 && !S_ISREG(now.st_mode))
            throw TargetAppeared(Quoted(output.path) + " became " + KindOf(now.st_mode) +
                                 " while basisdump was writing it; it was left as it is");
        if (rename(from, to) != 0)
            throw WriteFailure("cannot write " + Quoted(output.path) + ": " + Reason(errno));
    }
    output.temporary.Moved();
    output.committed = true;
}

void OutputFiles::TakeBackNewFiles() {
    // Only files that did not exist before, and only while they still are
    // the file this run wrote.
    for (const auto& output : outputs_) {
        if (!output->committed || output->replaces || output->target.empty()) continue;
        struct stat now {};
        if (lstat(output->target.c_str(), &now) == 0 && now.st_dev == output->device_id &&
            now.st_ino == output->inode)
            unlink(output->target.c_str());
    }
}

void OutputFiles::CommitAll() {
    try {
        for (const auto& output : outputs_) Commit(*output);
    } catch (...) {
        TakeBackNewFiles();
        outputs_.clear();  // and with them the temporaries not yet moved
        throw;
    }
    outputs_.clear();
}
