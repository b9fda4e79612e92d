// basisdump refuses bad requests with one line on standard error and exit
// status 2, and then has written nothing: no output, no file, no temporary,
// and every special file of the folder is still what it was.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "dump_program.h"

namespace {

// Runs basisdump against a folder of awkward entries and checks its exit status, its two output
// streams and the folder itself. The fixture builds the folder and then takes a snapshot that maps
// each entry's name to what the entry is or holds. Requests in the table and plain help requests
// must leave a later snapshot equal to the first, while a forced replacement must leave the number
// of entries equal. A table row pairs the arguments with text that the error line has to contain,
// and one loop puts the rows through the same checks in the same folder.
struct Refusal {
    // Used only in the trace, to name the row when a check fails.
    const char* what;
    // Handed to the program as they stand, one list element for each argument, so no shell quoting
    // is involved.
    QStringList arguments;
    // The "basisdump: " prefix is left out here because the loop checks it separately.
    const char* message;  // a part of the one line
};

// What stands at a path, without following links or opening pipes.
QByteArray Entry(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    // lstat describes the link itself. stat would follow it, and would fail on the broken link and
    // on the loop, which would then look missing.
    if (lstat(name.constData(), &st) != 0) return "<missing>";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlink writes no terminating zero, so the returned length decides where the target
        // ends. On failure it returns -1, which is turned into length 0 and an empty target.
        const ssize_t length = readlink(name.constData(), target, sizeof target);
        return "<link to " + QByteArray(target, length < 0 ? 0 : int(length)) + ">";
    }
    // The type is settled before anything is opened: opening a named pipe for reading would wait
    // for a writer and hang the test.
    if (S_ISFIFO(st.st_mode)) return "<named pipe>";
    if (S_ISSOCK(st.st_mode)) return "<socket>";
    if (S_ISCHR(st.st_mode)) return "<character device>";
    // A subfolder is recorded but not looked into. The fixture makes none, so a new one already
    // shows up by its name.
    if (S_ISDIR(st.st_mode)) return "<folder>";
    // A regular file is represented by its whole content, so a change of a single byte makes two
    // snapshots differ even when name and size stay the same.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A folder with a file to be left alone, a file that is no folder, and the
// special files and links a hostile path may name: a named pipe, a socket,
// a device node (only when we may make one), links to a file and to the
// pipe, a broken link and a loop of two links.
class DumpFolder : public ::testing::Test {
protected:
    // The entries come first and the snapshot last. A fatal failure inside a helper such as Put or
    // Link returns only from that helper, but googletest still sees it and does not run the test
    // body on a half-built folder.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        Put("existing.png", "an earlier picture");
        Put("plain.txt", "a file, not a folder");
        ASSERT_EQ(mkfifo(Name("pipe").constData(), 0600), 0) << std::strerror(errno);
        // Making a device node takes privileges an ordinary user lacks. A failure is therefore
        // remembered instead of failing the setup, and the row that names the device is passed
        // over.
        MakeSocket("socket");
        // The null device's numbers: harmless even if something wrote to it.
        hasDevice_ = mknod(Name("device").constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        Link("existing.png", "link.png");
        Link("pipe", "pipe-link");
        // The link can be made although "nowhere" does not exist, since symlink does not check its
        // target. That gives a link whose target's folder is missing too.
        Link("nowhere/out.csv", "dangling");
        // Points at loop2 before loop2 exists. The next call closes the circle, so resolving
        // either name never reaches a file.
        Link("loop2", "loop1");
        Link("loop1", "loop2");
        // Has to stay the last step: an entry made after the snapshot would look like something
        // basisdump had written.
        fixture_ = Contents();
    }

    QString Path() const { return folder_.path(); }
    bool HasDevice() const { return hasDevice_; }

    // Every entry of the folder and what it is or holds.
    std::map<QString, QByteArray> Contents() const {
        std::map<QString, QByteArray> contents;
        const QDir dir(folder_.path());
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            contents[name] = Entry(dir.filePath(name));
        return contents;
    }

    // The state at the end of SetUp; no test changes it, so it serves as the reference however
    // many runs a test makes.
    const std::map<QString, QByteArray>& Fixture() const { return fixture_; }

private:
    // The system calls need a full path in the file system's encoding, because the test process
    // does not itself work inside the folder.
    QByteArray Name(const QString& name) const { return QFile::encodeName(folder_.filePath(name)); }

    // Creates the file or empties an existing one. The data is flushed and the file closed when
    // the QFile goes out of scope, before SetUp takes its snapshot.
    void Put(const QString& name, const QByteArray& data) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Only the link's own name is made a full path. The target is stored as given, and a relative
    // target is resolved from the folder that holds the link, so "existing.png" means the file
    // beside it.
    void Link(const char* target, const QString& name) {
        ASSERT_EQ(symlink(target, Name(name).constData()), 0) << std::strerror(errno);
    }

    void MakeSocket(const QString& name) {
        // Zeroed in full, so the path copied in below is followed by a zero byte without one being
        // added.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = Name(name);
        // Strictly less, to keep room for that zero byte. The limit is short, 108 bytes on Linux,
        // so a very long temporary folder path stops here instead of overrunning the array.
        ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket, 0);
        // An EXPECT and not an ASSERT, so that a failed bind still goes on to close the
        // descriptor.
        EXPECT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
        close(socket);  // the socket file stays
    }

    // googletest builds a new fixture object for each test, so every test starts with a fresh
    // folder. QTemporaryDir removes it with its contents when the object is destroyed, which is
    // why no test cleans up.
    QTemporaryDir folder_;
    // Stays false when mknod fails.
    bool hasDevice_ = false;
    std::map<QString, QByteArray> fixture_;
};

// Gives names and sizes for a failure message, not the contents. A special entry is counted by its
// description: a socket shows 8 bytes, the length of the bracketed word, and existing.png starts
// at 18.
std::string Listing(const std::map<QString, QByteArray>& contents) {
    std::string text;
    for (const auto& [name, data] : contents)
        text += name.toStdString() + " (" + std::to_string(data.size()) + " bytes) ";
    return text;
}

}  // namespace

// One folder serves all the rows, which works only because no row may write to it. Rows that name
// a good output beside a bad one, such as out.csv with no-such-folder/out.svg, check that the good
// one is not left behind either. Rows with --force on a pipe, a socket, a device or a folder check
// that the option does not stretch to those.
TEST_F(DumpFolder, BadRequestsAreRefusedAndWriteNothing) {
    // A valid order and index, so a row built on a copy of it is refused for what the row adds.
    // Rows about the order, index, family or wavelet itself spell out their whole argument list.
    // No --size is given, and the size named in the message for index 0 is then 1024.
    const QStringList basis = {"--order", "3", "--index", "5"};
    // Numeric rows often sit just outside a limit: order 31 where 30 is the highest, sym1 where
    // symlets begin at 2, index 65 for a size of 64. Size 1000 lies between the powers 512 and
    // 1024, while 16777216 is a power of two but twice the limit of 8388608. Rows on double use
    // name one file in two ways, as out.img and ./out.img, or as link.png and the existing.png it
    // leads to, so comparing the names as text would not catch them. When a limit or a wording
    // changes in basisdump, the message here changes with it.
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
        {"unknown family",
         {"--family", "haar", "--order", "2", "--index", "1", "--output", "out.csv"},
         "--family must be daubechies, symlets or coiflets, not 'haar'"},
        {"symlet order below the family's",
         {"--family", "symlets", "--order", "1", "--index", "1", "--output", "out.csv"},
         "--order must be an integer from 2 to 30 for symlets, not '1'"},
        {"coiflet order beyond the family's",
         {"--family=coiflets", "--order=18", "--index=1", "--png", "out.png"},
         "--order must be an integer from 1 to 17 for coiflets, not '18'"},
        {"coiflet filters beyond the family's",
         {"--filters", "18", "--family", "coiflets", "--output", "out.csv"},
         "--filters must be an integer from 1 to 17 for coiflets, not '18'"},
        {"order missing for a family",
         {"--family", "coiflets", "--index", "2", "--output", "out.csv"},
         "--order is missing: give the order of the wavelet, from 1 to 17 for coiflets, or "
         "--wavelet NAME"},
        {"wavelet name with an order the family lacks",
         {"--wavelet", "sym1", "--index", "1", "--output", "out.csv"},
         "--wavelet must be a wavelet name: haar, db1 to db30, sym2 to sym30 or coif1 to coif17, "
         "not 'sym1'"},
        {"wavelet name beyond the family's orders",
         {"--wavelet", "coif18", "--index", "1", "--svg", "out.svg"},
         "--wavelet must be a wavelet name: haar, db1 to db30, sym2 to sym30 or coif1 to coif17, "
         "not 'coif18'"},
        {"wavelet name with a leading zero",
         {"--wavelet", "sym08", "--index", "1", "--output", "out.csv"},
         "not 'sym08'"},
        {"wavelet of a family basisdump lacks",
         {"--wavelet", "bior1.3", "--index", "1", "--output", "out.csv"},
         "not 'bior1.3'"},
        {"filters of a wavelet name the family lacks",
         {"--filters", "coif18", "--output", "out.csv"},
         "--filters must be a wavelet name: haar, db1 to db30, sym2 to sym30 or coif1 to coif17, "
         "not 'coif18'"},
        {"wavelet and order",
         {"--wavelet", "sym8", "--order", "8", "--index", "1", "--output", "out.csv"},
         "--wavelet names the family and the order; drop --order"},
        {"wavelet and family",
         {"--family", "symlets", "--wavelet", "sym8", "--index", "1", "--png", "out.png"},
         "--wavelet names the family and the order; drop --family"},
        {"filters and wavelet",
         {"--filters", "sym8", "--wavelet", "sym8", "--output", "out.csv"},
         "--filters names its wavelet itself (--filters sym8, or --family symlets --filters 8); "
         "drop --wavelet"},
        {"named filters and family",
         {"--filters", "sym8", "--family", "symlets", "--output", "out.csv"},
         "--filters sym8 names the family itself; drop --family"},
        {"mode a symlet lacks",
         {"--wavelet", "sym8", "--index", "3", "--mode", "zeropad", "--png", "out.png"},
         "--mode must be wrap for symlets (they extend periodically), not 'zeropad'"},
        {"mode a coiflet lacks",
         {"--family", "coiflets", "--order", "5", "--index", "3", "--mode=symmetric", "--output",
          "out.csv"},
         "--mode must be wrap for coiflets (they extend periodically), not 'symmetric'"},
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
        {"picture size without a picture",
         QStringList(basis) << "--height"
                            << "300"
                            << "--output"
                            << "out.csv",
         "--height sets the size of a picture; add --png or --svg"},
        {"option without its value",
         {"--output", "out.csv", "--order"},
         "--order needs an order from 1 to 30"},
        {"option as the value of another",
         QStringList(basis) << "--output"
                            << "--force",
         "--output needs a file name"},
        {"option given twice",
         QStringList(basis) << "--output"
                            << "a.csv"
                            << "--output"
                            << "b.csv",
         "--output is given more than once"},
        {"format of numbers that are not written",
         QStringList(basis) << "--png"
                            << "out.png"
                            << "--format"
                            << "tsv",
         "--format shapes the numbers, and only pictures are written"},
        {"exact bits of numbers that are not written",
         QStringList(basis) << "--svg"
                            << "out.svg"
                            << "--exact",
         "--exact shapes the numbers, and only pictures are written"},
        {"force with no file to replace",
         QStringList(basis) << "--force"
                            << "--output"
                            << "-",
         "--force replaces output files, and every output goes to standard output"},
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
        {"named pipe",
         QStringList(basis) << "--force"
                            << "--output"
                            << "pipe",
         "'pipe' is a named pipe; basisdump replaces regular files only"},
        {"socket",
         QStringList(basis) << "--force"
                            << "--png"
                            << "socket",
         "'socket' is a socket; basisdump replaces regular files only"},
        {"device node",
         QStringList(basis) << "--force"
                            << "--svg"
                            << "device",
         "'device' is a character device; basisdump replaces regular files only"},
        {"link to a named pipe",
         QStringList(basis) << "--force"
                            << "--output"
                            << "pipe-link",
         "'pipe-link' is a named pipe"},
        {"symbolic link loop",
         QStringList(basis) << "--output"
                            << "loop1",
         "'loop1' is a symbolic link loop"},
        {"broken symbolic link",
         QStringList(basis) << "--force"
                            << "--output"
                            << "dangling",
         "'dangling' is a broken symbolic link"},
        {"link to an existing file without --force",
         QStringList(basis) << "--png"
                            << "link.png",
         "'link.png' exists; add --force to replace it"},
        {"one file through a link and by its name",
         QStringList(basis) << "--force"
                            << "--png"
                            << "link.png"
                            << "--svg"
                            << "existing.png",
         "'existing.png' is named by two outputs"},
        {"standard output for two outputs",
         QStringList(basis) << "--png"
                            << "-"
                            << "--svg"
                            << "-",
         "standard output ('-') is named by two outputs"},
    };
    for (const Refusal& refusal : refusals) {
        // Adds the row's name and its command line to each failure below, since all rows share the
        // same check lines.
        SCOPED_TRACE(std::string(refusal.what) + ": basisdump " +
                     refusal.arguments.join(' ').toStdString());
        // contains compares whole list elements, so this matches the row whose file is exactly
        // "device" and no other.
        if (refusal.arguments.contains("device") && !HasDevice()) continue;  // not root
        // The rows use relative names such as "existing.png", which have to be resolved in the
        // fixture's folder; hence Path() goes along.
        const DumpRun run = RunDumpProgram(refusal.arguments, Path());
        EXPECT_EQ(run.status, 2);
        // If numbers or a picture do come out, the message shows just the first 200 bytes.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
        const std::vector<std::string> lines = Lines(run.err);
        // Fatal because lines[0] is read next. It ends the whole test, so rows after this one are
        // not tried, whereas a failed EXPECT lets the loop go on.
        ASSERT_EQ(lines.size(), 1u) << run.err.toStdString();
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for a line with the prefix and npos for any other.
        EXPECT_EQ(lines[0].rfind("basisdump: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(refusal.message), std::string::npos) << lines[0];
        // Compared with the state before the first row, not before this one. If a row leaves
        // something behind, the rows after it fail here too, so the first failure is the one to
        // look at.
        EXPECT_EQ(Contents(), Fixture()) << Listing(Contents());
    }
}

// With --force the file is replaced by the whole new picture, through a
// temporary that is gone afterwards.
TEST_F(DumpFolder, ForceReplacesAnExistingFile) {
    // Names neither --width nor --height, so the picture gets the default size checked below.
    const DumpRun run = RunDumpProgram(
        {"--order", "3", "--index", "5", "--png", "existing.png", "--force"}, Path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const auto contents = Contents();
    // Only the number of entries is compared, because the content of existing.png is meant to
    // change. A temporary left behind would make it one more.
    EXPECT_EQ(contents.size(), Fixture().size()) << Listing(contents);
    // The old content is plain text and no PNG, so if the file had not been replaced the image
    // would be null and its size 0 by 0.
    const QImage picture(QDir(Path()).filePath("existing.png"), "PNG");
    EXPECT_EQ(picture.size(), QSize(618, 473));
}

// --help is the one request that needs nothing else, wherever it stands;
// with an unknown option it is refused, whichever comes first.
TEST_F(DumpFolder, HelpIsNoRefusal) {
    // The third request has an order but no index, which would be refused without --help. It also
    // names out.csv, and the snapshot check below shows that the file is not made.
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

// The first run is checked against fixed expectations and the second only against the first, so
// together they pin both orders to the same refusal.
TEST_F(DumpFolder, HelpWithAnUnknownOptionIsRefusedInEitherOrder) {
    const DumpRun before = RunDumpProgram({"--help", "--bogus"}, Path());
    const DumpRun after = RunDumpProgram({"--bogus", "--help"}, Path());
    EXPECT_EQ(before.status, 2);
    EXPECT_TRUE(before.out.isEmpty());
    // Only the start of the line is fixed, so the advice after it may change without touching this
    // test.
    EXPECT_TRUE(before.err.startsWith("basisdump: unknown option '--bogus'"))
        << before.err.toStdString();
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.out, before.out);
    // Compares the full text, including the part that the check on the first run leaves open.
    EXPECT_EQ(after.err, before.err);
}

// With --force through a link, the file the link names is replaced and the
// link stays a link.
TEST_F(DumpFolder, ForceThroughALinkReplacesTheFileItNames) {
    const DumpRun run =
        RunDumpProgram({"--order", "3", "--index", "5", "--png", "link.png", "--force"}, Path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Entry does not follow links. Had the picture been put in place of the link, this would
    // return the picture's bytes instead of the link's description.
    EXPECT_EQ(Entry(QDir(Path()).filePath("link.png")), "<link to existing.png>");
    // Read by the file's own name, to show that the new picture arrived there and not under some
    // other name.
    EXPECT_EQ(QImage(QDir(Path()).filePath("existing.png"), "PNG").size(), QSize(618, 473));
    EXPECT_EQ(Contents().size(), Fixture().size()) << Listing(Contents());
}
