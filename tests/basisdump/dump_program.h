#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

// What one run of the basisdump program did.
struct DumpRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// How the process is set up beyond its arguments.
struct DumpProcessSetup {
    // Runs in the child before basisdump starts (limits, closed descriptors).
    std::function<void()> inChild{};
    // Standard output goes to this file (in the test's folder) when given.
    QString standardOutputFile{};
    // Runs in the test once, when the first bytes of standard output have come.
    std::function<void()> onFirstOutput{};
};

// Runs basisdump with `arguments` in `folder` (the test's own, when given);
// in a cross build through its emulator.
DumpRun RunDumpProgram(const QStringList& arguments, const QString& folder = {},
                       const DumpProcessSetup& setup = {});

// The lines of a text, without their line ends; a last line end is no
// empty line.
std::vector<std::string> Lines(const QByteArray& text);

// The fields of a line separated by `separator`.
std::vector<std::string> Fields(const std::string& line, char separator = ',');
