// The option parser on its own, for what a child process cannot be handed
// through QProcess: arguments that are not valid text.

#include <gtest/gtest.h>

#include "dump_errors.h"
#include "dump_options.h"

// A file name is bytes; one that is no valid UTF-8 must reach the file
// system unchanged, and so must a name of two-byte characters.
TEST(DumpOptions, FileNamesKeepTheirBytes) {
    for (const std::string name : {"caf\xe9.csv", "caf\xc3\xa9.csv", "\xff\xfe-odd.png"}) {
        const DumpOptions options = ParseDumpOptions(
            {"--order", "2", "--index", "3", "--output", name, "--png=" + name + ".png"});
        EXPECT_EQ(options.outputPath, name);
        EXPECT_EQ(options.pngPath, name + ".png");
    }
    try {
        ParseDumpOptions({"--order", "2", "--index", "3", "stray\xe9"});
        ADD_FAILURE() << "a stray argument was accepted";
    } catch (const BadRequest& error) {
        EXPECT_EQ(std::string(error.what()).rfind("unexpected argument 'stray\xe9'", 0), 0u)
            << error.what();
    }
}
