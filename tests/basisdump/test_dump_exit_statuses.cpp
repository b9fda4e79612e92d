// Each exit status basisdump documents, reached the way a user meets it:
// a full disk, a closed standard output, a file that appears while it is
// written, and memory that runs out. Limits apply to the child alone.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "capped_child.h"
#include "dump_program.h"

namespace {

// Files may not grow beyond 4 kB: a write beyond fails as on a full disk
// (with its own reason, "File too large"), instead of killing the process.
void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
}

void CloseStandardOutput() { close(STDOUT_FILENO); }

// The folder's entries, in one line.
std::string Entries(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
}

std::string OneLine(const DumpRun& run) {
    const std::vector<std::string> lines = Lines(run.err);
    return lines.size() == 1 ? lines[0] : "not one line: " + run.err.toStdString();
}

}  // namespace

TEST(DumpExitStatus, WritingFailedIsOneWithTheSystemsReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList big = {"--order", "4", "--index", "7", "--size", "65536"};
    const struct {
        const char* what;
        QStringList arguments;
        DumpProcessSetup setup;
        const char* message;
    } cases[] = {
        {"file beyond the size limit",
         QStringList(big) << "--output"
                          << "big.csv",
         {LimitFileSize, {}},
         "basisdump: cannot write 'big.csv': File too large"},
        {"picture beyond the size limit",
         QStringList(big) << "--png"
                          << "big.png",
         {LimitFileSize, {}},
         "basisdump: cannot write the PNG picture to 'big.png': File too large"},
        {"SVG beyond the size limit",
         QStringList(big) << "--svg"
                          << "big.svg",
         {LimitFileSize, {}},
         "basisdump: cannot write the SVG picture to 'big.svg': File too large"},
        {"standard output into a full file",
         big,
         {LimitFileSize, folder.filePath("stdout.txt")},
         "basisdump: cannot write standard output: File too large"},
        {"closed standard output",
         big,
         {CloseStandardOutput, {}},
         "basisdump: cannot write standard output: Bad file descriptor"},
        {"picture to a closed standard output, beside a file",
         QStringList(big) << "--output"
                          << "big.csv"
                          << "--png"
                          << "-",
         {CloseStandardOutput, {}},
         "basisdump: cannot write standard output: Bad file descriptor"},
        {"help to a closed standard output",
         {"--help"},
         {CloseStandardOutput, {}},
         "basisdump: cannot write standard output: Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DumpRun run = RunDumpProgram(c.arguments, folder.path(), c.setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(OneLine(run).rfind(c.message, 0), 0u) << OneLine(run);
        // Nothing of the failed file is left, not even its temporary.
        const std::string left = Entries(folder.path());
        EXPECT_TRUE(left.empty() || left == "stdout.txt") << left;
        QFile::remove(folder.filePath("stdout.txt"));
    }
}

// The target appears after basisdump checked it and before it commits:
// basisdump opens every output before it writes standard output, and
// commits only when that is written, which waits for this test to read.
TEST(DumpExitStatus, TargetThatAppearsMeanwhileIsThreeAndStaysAsItIs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DumpProcessSetup setup;
    setup.onFirstOutput = [&] {
        QFile other(folder.filePath("late.svg"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("another run's file");
    };
    const DumpRun run = RunDumpProgram(
        {"--order", "4", "--index", "7", "--size", "65536", "--output", "-", "--svg", "late.svg"},
        folder.path(), setup);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "basisdump: 'late.svg' appeared while basisdump was writing it; it was left as "
              "it is\n");
    QFile other(folder.filePath("late.svg"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "another run's file");
    EXPECT_EQ(Entries(folder.path()), "late.svg");
}

TEST(DumpExitStatus, OutOfMemoryIsFourAndSaysWhatCouldNotBeComputed) {
    if (const char* why = WhyNoCappedChild()) GTEST_SKIP() << why;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // About twice what basisdump needs to start; 2^23 samples need far more,
    // on the component and on the engine's step alike.
    const DumpProcessSetup capped{[] { CapAddressSpaceAt(200u << 20); }, {}};
    for (const QStringList& wavelet :
         {QStringList{"--order", "3"}, QStringList{"--wavelet", "coif3"}}) {
        SCOPED_TRACE(wavelet.join(' ').toStdString());
        const DumpRun run = RunDumpProgram(QStringList(wavelet) << "--index"
                                                                << "5"
                                                                << "--size"
                                                                << "8388608"
                                                                << "--output"
                                                                << "big.csv",
                                           folder.path(), capped);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(
            OneLine(run),
            "basisdump: cannot compute the basis function of 8388608 samples: not enough memory");
        EXPECT_EQ(Entries(folder.path()), "");
    }
}
