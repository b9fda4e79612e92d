// basisdump's output, byte for byte, against digests of what the x86-64
// build with the x87 unit writes: so the portable arithmetic and every CPU
// it builds for (64-bit ARM under qemu) write the same files. A mismatch
// prints the digest this build wrote; the table changes only with a change
// of basisdump's output on x86-64, checked there first.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStringList>

#include "dump_program.h"

namespace {

// Runs basisdump once for each request in a fixed table and compares the SHA-256 of its standard
// output with the digest stored beside the arguments. No request names an output file, and the
// pictures go to "-", so all the bytes arrive on standard output. A digest tells that something
// changed but not what.
struct Request {
    QStringList arguments;
    const char* sha256;
};

// The numeric requests ask for --exact; the two SVG ones cannot, since that option shapes numbers
// only. The rows vary family, size, mode and format, and include extremes such as 30 levels for a
// size of 8, which can be halved only 3 times.
const Request kRequests[] = {
    {{"--order", "1", "--index", "2", "--exact"},
     "205914deece1185934c9727e6ec27c93c01a5ec62b5211b9b3cf91fda52b6f56"},
    {{"--order", "2", "--index", "3", "--size", "64", "--mode", "symmetric", "--exact", "--format",
      "json"},
     "95ae5d9af64d078836d43c6b08fc16eee2d67fc7b7c36c3a0a66c3cbafd37a89"},
    {{"--order", "10", "--index", "37", "--size", "4096", "--exact", "--format", "tsv"},
     "df7936a92ccef14ad8d9753be22d68afbee9d51daa24bed4e3fdd0ae62434bd0"},
    {{"--order", "30", "--index", "1000", "--size", "2048", "--levels", "5", "--mode", "zeropad",
      "--exact"},
     "7dc6ed7baaaea13a28304b89364393c3782725f659fd7467d98699eec5c8f4c6"},
    {{"--order", "7", "--index", "1", "--size", "8", "--levels", "30", "--mode", "symmetric",
      "--exact"},
     "40d6c5f51e019b67dc96c1699f4ddd7d26fe60bddcb0a1bc2cde318f9ba4e085"},
    {{"--order", "4", "--index", "70000", "--size", "131072", "--exact"},
     "c801abd4e8cfb1d5c888f70ee60fb7e28314eabbff6f56e660d2a3b81100726c"},
    {{"--filters", "30", "--exact"},
     "a0ec9d0d631560bf5ddd34d7331bf3d4d6383885857f0685001c7728ebddb7c1"},
    {{"--filters", "1", "--exact", "--format", "json"},
     "a6969bb16eaee788c665834ea3ffc4546f14e9ac8e97f761496c4cce5f2def9e"},
    {{"--order", "3", "--index", "5", "--svg", "-"},
     "50a8441468f93ad93a74dcb9944870529acffb630c6c0f86e95bc3bbdb476d4d"},
    {{"--wavelet", "sym8", "--index", "37", "--exact"},
     "d9b681bbba7997cf5537df2c707f51a03fd39e46b1617e1d7f4e05893e21e13d"},
    {{"--family", "coiflets", "--order", "5", "--index", "7", "--size", "256", "--exact",
      "--format", "json"},
     "6f63a23fa222fdbddda60e06ec17b8daf53a98fbb48c3ab0ea03877b3f31b371"},
    {{"--wavelet", "coif17", "--index", "500", "--exact"},
     "35587bb8927c066870c29f66b98b1774c438c012706b03d07e99801066d4fac3"},
    {{"--wavelet", "coif11", "--index", "3", "--size", "64", "--exact", "--format", "tsv"},
     "b9dd3177de63114ac471ea08ae1354d5a1b87f68482e6d59e821774347247ff1"},
    {{"--filters", "coif17", "--exact"},
     "d2f5baf0f9dc29d4244f8c02d69ed5765c9ea9f860f684fb58aaeace6bdc1afe"},
    {{"--filters", "30", "--family", "symlets", "--exact", "--format", "tsv"},
     "7059a2e7890c67e8f744fc2b787606f9b58facef71c2365e93ddbdbbb2bbc27a"},
    {{"--wavelet", "sym4", "--index", "5", "--svg", "-"},
     "1914e5615409b89b32b4f6758e435bfda4971efab53a6134e812921bb195f488"},
};

}  // namespace

TEST(DumpSameBytes, EveryRequestWritesTheX86BuildsBytes) {
    for (const Request& request : kRequests) {
        const std::string call = request.arguments.join(' ').toStdString();
        SCOPED_TRACE(call);
        const DumpRun run = RunDumpProgram(request.arguments);
        // A refused request would leave nothing worth hashing, so the test ends here and shows the
        // error text instead of a puzzling digest.
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // toHex writes lower-case digits, so the digests in the table must be lower case too.
        const QByteArray digest =
            QCryptographicHash::hash(run.out, QCryptographicHash::Sha256).toHex();
        // Not fatal, so one run reports the new digest of every request that differs.
        EXPECT_EQ(digest.toStdString(), request.sha256) << run.out.size() << " bytes";
    }
}
