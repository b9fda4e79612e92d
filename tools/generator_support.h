// What every table generator does around its arithmetic: collect the checks
// that fail, read its command line, and print or write the table only if
// every check passed.
#pragma once

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace generators {

// Every check that fails adds a line; nothing is written if there is any.
class Checks {
public:
    void require(bool ok, const std::string& what) {
        if (!ok) failures_.push_back(what);
    }
    // The failures of a run at one precision, tagged with it.
    void take(const Checks& local, unsigned bits) {
        for (const auto& failure : local.failures_)
            failures_.push_back("[" + std::to_string(bits) + " bits] " + failure);
    }
    bool passed() const { return failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    std::vector<std::string> failures_;
};

struct Arguments {
    bool report = false;
    std::string outputPath;  // empty: standard output
};

// gen_x [--report] [output-file]; false on a usage error, already reported.
inline bool parseArguments(int argc, char** argv, const char* name, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report") {
            arguments.report = true;
        } else if (!arg.empty() && arg[0] != '-' && arguments.outputPath.empty()) {
            arguments.outputPath = arg;
        } else {
            std::cerr << "usage: " << name << " [--report] [output-file]\n";
            return false;
        }
    }
    return true;
}

inline bool writeFile(const std::string& path, const std::string& text) {
    // Written beside the target and renamed, so that a failed run never
    // leaves half a table behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The exit status of a generator: 0 with the table printed or written, 1 if
// a check failed (nothing written), 2 if the output could not be written.
inline int finish(const char* name, const Checks& checks, const std::string& text,
                  const std::string& outputPath) {
    if (!checks.passed()) {
        for (const auto& failure : checks.failures()) std::cerr << name << ": " << failure << "\n";
        std::cerr << name << ": " << checks.failures().size() << " check(s) failed; no output\n";
        return 1;
    }
    if (outputPath.empty()) {
        std::cout << text;
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    if (!writeFile(outputPath, text)) {
        std::cerr << name << ": cannot write " << outputPath << "\n";
        return 2;
    }
    return 0;
}

}  // namespace generators
