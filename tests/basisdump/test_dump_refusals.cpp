// basisdump refuses bad requests with one line on standard error and exit
// status 2, and then has written nothing: no output, no file, no temporary.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <map>

#include "dump_program.h"

namespace {

struct Refusal {
    const char* what;
    QStringList arguments;
    const char* message;  // a part of the one line
};

// A folder with a file to be left alone and a file that is no folder.
class DumpFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        Put("existing.png", "an earlier picture");
        Put("plain.txt", "a file, not a folder");
    }

    QString Path() const { return folder_.path(); }

    // Every entry of the folder and what it holds.
    std::map<QString, QByteArray> Contents() const {
        std::map<QString, QByteArray> contents;
        const QDir dir(folder_.path());
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            QFile file(dir.filePath(name));
            contents[name] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a file>");
        }
        return contents;
    }

    std::map<QString, QByteArray> Fixture() const {
        return {{"existing.png", "an earlier picture"}, {"plain.txt", "a file, not a folder"}};
    }

private:
    void Put(const QString& name, const QByteArray& data) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir folder_;
};

std::string Listing(const std::map<QString, QByteArray>& contents) {
    std::string text;
    for (const auto& [name, data] : contents)
        text += name.toStdString() + " (" + std::to_string(data.size()) + " bytes) ";
    return text;
}

}  // namespace

TEST_F(DumpFolder, BadRequestsAreRefusedAndWriteNothing) {
    const QStringList basis = {"--order", "3", "--index", "5"};
    const Refusal refusals[] = {
        {"unknown option",
         QStringList(basis) << "--colour"
                            << "red"
                            << "--output"
                            << "out.csv",
         "unknown option '--colour'; the options are --order --index"},
        {"order 0",
         {"--order", "0", "--index", "1", "--output", "out.csv"},
         "--order must be an integer from 1 to 30, not '0'"},
        {"order 31",
         {"--order=31", "--index=1", "--png", "out.png"},
         "--order must be an integer from 1 to 30, not '31'"},
        {"filters of order 31",
         {"--filters", "31", "--output", "out.csv"},
         "--filters must be an integer from 1 to 30, not '31'"},
        {"order that is no integer",
         {"--order", "2.5", "--index", "1", "--output", "out.csv"},
         "--order must be an integer from 1 to 30, not '2.5'"},
        {"index 0",
         {"--order", "3", "--index", "0", "--output", "out.csv"},
         "--index must be an integer from 1 to the size (1024), not '0'"},
        {"index beyond the size",
         {"--order", "3", "--size", "64", "--index", "65", "--png", "out.png"},
         "--index must be an integer from 1 to the size (64), not '65'"},
        {"size that is no power of two",
         QStringList(basis) << "--size"
                            << "1000"
                            << "--output"
                            << "out.csv",
         "--size must be a power of two from 1 to 8388608, not '1000'"},
        {"size beyond the buffer's limit",
         QStringList(basis) << "--size"
                            << "16777216"
                            << "--output"
                            << "out.csv",
         "--size must be a power of two from 1 to 8388608, not '16777216'"},
        {"size 0",
         QStringList(basis) << "--size=0"
                            << "--output"
                            << "out.csv",
         "--size must be a power of two from 1 to 8388608, not '0'"},
        {"unknown mode",
         QStringList(basis) << "--mode"
                            << "periodic"
                            << "--output"
                            << "out.csv",
         "--mode must be wrap, zeropad or symmetric, not 'periodic'"},
        {"unknown format",
         QStringList(basis) << "--format"
                            << "xml"
                            << "--output"
                            << "out.csv",
         "--format must be csv, tsv or json, not 'xml'"},
        {"no levels",
         QStringList(basis) << "--levels"
                            << "0"
                            << "--output"
                            << "out.csv",
         "--levels must be a positive integer, not '0'"},
        {"picture too narrow",
         QStringList(basis) << "--png"
                            << "out.png"
                            << "--width"
                            << "50",
         "--width must be an integer from 100 to 8192, not '50'"},
        {"picture of too many samples",
         QStringList(basis) << "--size"
                            << "2097152"
                            << "--svg"
                            << "out.svg",
         "a picture shows at most 1048576 samples, not 2097152"},
        {"picture size without a picture",
         QStringList(basis) << "--height"
                            << "300"
                            << "--output"
                            << "out.csv",
         "--height sets the size of a picture; add --png or --svg"},
        {"option without its value",
         {"--output", "out.csv", "--order"},
         "option --order needs a value"},
        {"switch with a value",
         QStringList(basis) << "--exact=yes"
                            << "--output"
                            << "out.csv",
         "option --exact takes no value"},
        {"stray argument", QStringList(basis) << "out.csv", "unexpected argument 'out.csv'"},
        {"filters with a basis option",
         {"--filters", "3", "--index", "2", "--output", "out.csv"},
         "--filters cannot be combined with --index"},
        {"no index", {"--order", "3", "--output", "out.csv"}, "--index is missing"},
        {"nothing to do", {}, "nothing to do: give --order N --index C, or --filters N"},
        {"folder that does not exist",
         QStringList(basis) << "--png"
                            << "no-such-folder/out.png",
         "cannot create 'no-such-folder/out.png'"},
        {"path through a file",
         QStringList(basis) << "--output"
                            << "plain.txt/out.csv",
         "cannot create 'plain.txt/out.csv'"},
        {"good output beside a bad one",
         QStringList(basis) << "--output"
                            << "out.csv"
                            << "--svg"
                            << "no-such-folder/out.svg",
         "cannot create 'no-such-folder/out.svg'"},
        {"existing file without --force",
         QStringList(basis) << "--png"
                            << "existing.png",
         "'existing.png' exists; add --force to replace it"},
        {"existing file beside a new one",
         QStringList(basis) << "--svg"
                            << "out.svg"
                            << "--png"
                            << "existing.png",
         "'existing.png' exists; add --force to replace it"},
        {"one file for two outputs",
         QStringList(basis) << "--png"
                            << "out.img"
                            << "--svg"
                            << "./out.img",
         "'./out.img' is named by two outputs"},
        {"folder as the file",
         QStringList(basis) << "--force"
                            << "--output"
                            << ".",
         "'.' is a folder"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(std::string(refusal.what) + ": basisdump " +
                     refusal.arguments.join(' ').toStdString());
        const DumpRun run = RunDumpProgram(refusal.arguments, Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err.toStdString();
        EXPECT_EQ(lines[0].rfind("basisdump: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(refusal.message), std::string::npos) << lines[0];
        EXPECT_EQ(Contents(), Fixture()) << Listing(Contents());
    }
}

// With --force the file is replaced by the whole new picture, through a
// temporary that is gone afterwards.
TEST_F(DumpFolder, ForceReplacesAnExistingFile) {
    const DumpRun run = RunDumpProgram(
        {"--order", "3", "--index", "5", "--png", "existing.png", "--force"}, Path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const auto contents = Contents();
    EXPECT_EQ(contents.size(), 2u) << Listing(contents);
    const QImage picture(QDir(Path()).filePath("existing.png"), "PNG");
    EXPECT_EQ(picture.size(), QSize(618, 473));
}

// --help is the one request that needs nothing else, wherever it stands.
TEST_F(DumpFolder, HelpIsNoRefusal) {
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"-h"},
          QStringList{"--order", "3", "--help", "--output", "out.csv"}}) {
        const DumpRun run = RunDumpProgram(arguments, Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: basisdump --order N --index C"))
            << run.out.left(200).toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_EQ(Contents(), Fixture()) << Listing(Contents());
    }
}
