// OutputFiles on its own: what happens when the target changes between the
// check in Open and the commit, and what replacing means for the old file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "dump_errors.h"
#include "output_files.h"

namespace {

class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    std::string PathOf(const char* name) const {
        return QFile::encodeName(folder_.filePath(name)).toStdString();
    }
    void Put(const char* name, const QByteArray& data) const {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray Read(const char* name) const {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The folder's entries, in one line.
    std::string Entries() const {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(' ')
            .toStdString();
    }

    QTemporaryDir folder_;
};

}  // namespace

TEST_F(OutputFilesTest, TargetThatAppearsBeforeTheCommitIsLeftAlone) {
    OutputFiles files(false);
    files.Open(PathOf("new.csv")).write("ours");
    Put("new.csv", "theirs");
    EXPECT_THROW(files.CommitAll(), TargetAppeared);
    EXPECT_EQ(Read("new.csv"), "theirs");
    EXPECT_EQ(Entries(), "new.csv");  // no temporary of ours
}

// A later output's failure takes back the new files this commit had
// already made, so the run leaves nothing of its own.
TEST_F(OutputFilesTest, FailedCommitTakesBackTheFilesItMade) {
    OutputFiles files(false);
    files.Open(PathOf("first.csv")).write("first");
    files.Open(PathOf("second.png")).write("second");
    Put("second.png", "theirs");
    EXPECT_THROW(files.CommitAll(), TargetAppeared);
    EXPECT_EQ(Entries(), "second.png");
    EXPECT_EQ(Read("second.png"), "theirs");
}

// Where renameat2 is missing (ENOSYS: an older kernel, a seccomp filter)
// the commit still happens, and still never replaces what appeared.
TEST_F(OutputFilesTest, WithoutRenameat2TheCommitStillNeverReplaces) {
    FileSystemCalls noRenameat2;
    noRenameat2.renameat2 = [](int, const char*, int, const char*, unsigned) {
        errno = ENOSYS;
        return -1;
    };
    for (const bool appears : {false, true}) {
        SCOPED_TRACE(appears ? "a file appears" : "the target stays free");
        OutputFiles files(false, noRenameat2);
        files.Open(PathOf("new.csv")).write("ours");
        if (appears) {
            Put("new.csv", "theirs");
            EXPECT_THROW(files.CommitAll(), TargetAppeared);
        } else {
            EXPECT_NO_THROW(files.CommitAll());
        }
        EXPECT_EQ(Read("new.csv"), QByteArray(appears ? "theirs" : "ours"));
        EXPECT_EQ(Entries(), "new.csv");
        ASSERT_EQ(unlink(PathOf("new.csv").c_str()), 0);
    }
}

// Replacing is allowed, but not of what stopped being a regular file.
TEST_F(OutputFilesTest, ReplacedTargetThatBecomesAPipeIsLeftAlone) {
    Put("old.csv", "old");
    OutputFiles files(true);
    files.Open(PathOf("old.csv")).write("new");
    ASSERT_EQ(unlink(PathOf("old.csv").c_str()), 0);
    ASSERT_EQ(mkfifo(PathOf("old.csv").c_str(), 0600), 0);
    EXPECT_THROW(files.CommitAll(), TargetAppeared);
    struct stat st {};
    ASSERT_EQ(lstat(PathOf("old.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Entries(), "old.csv");
}

// Replacing makes a new file: a hard link to the old one keeps the old
// content, and the new file takes over the old one's permissions.
TEST_F(OutputFilesTest, ReplacingMakesANewFileWithTheOldPermissions) {
    Put("old.csv", "old");
    ASSERT_EQ(chmod(PathOf("old.csv").c_str(), 0640), 0);
    ASSERT_EQ(link(PathOf("old.csv").c_str(), PathOf("other-name.csv").c_str()), 0);
    {
        OutputFiles files(true);
        files.Open(PathOf("old.csv")).write("new");
        files.CommitAll();
    }
    EXPECT_EQ(Read("old.csv"), "new");
    EXPECT_EQ(Read("other-name.csv"), "old");
    struct stat st {};
    ASSERT_EQ(stat(PathOf("old.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), "old.csv other-name.csv");
}

// Of the old file's mode only the permissions pass to the new one: not
// set-user-ID or set-group-ID, which would make the new data run as the
// old file's owner, nor the sticky bit.
TEST_F(OutputFilesTest, ReplacingKeepsOnlyThePermissionBits) {
    const struct {
        mode_t old, kept;
    } cases[] = {{06755, 0755}, {04700, 0700}, {02640, 0640}, {01644, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0" << std::oct << c.old);
        Put("old.sh", "old");
        ASSERT_EQ(chmod(PathOf("old.sh").c_str(), c.old), 0);
        OutputFiles files(true);
        files.Open(PathOf("old.sh")).write("new");
        files.CommitAll();
        struct stat st {};
        ASSERT_EQ(stat(PathOf("old.sh").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.kept) << std::oct << (st.st_mode & 07777);
    }
}

// A run that stops before the commit leaves no trace.
TEST_F(OutputFilesTest, UncommittedFilesLeaveNothing) {
    {
        OutputFiles files(false);
        files.Open(PathOf("never.csv")).write("data");
    }
    EXPECT_EQ(Entries(), "");
}

// The temporary belongs to its output from the moment it exists: a step
// that fails after it was made (fchmod answers EPERM on vfat and CIFS) takes
// it away again.
TEST_F(OutputFilesTest, OutputThatCannotBeSetUpLeavesNoTemporary) {
    FileSystemCalls refusing;
    refusing.fchmod = [](int, mode_t) {
        errno = EPERM;
        return -1;
    };
    OutputFiles files(false, refusing);
    EXPECT_THROW(files.Open(PathOf("new.csv")), BadRequest);
    EXPECT_EQ(Entries(), "");
}
