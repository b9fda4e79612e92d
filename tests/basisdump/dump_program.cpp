#include "dump_program.h"

#include <sstream>

void StartDumpProgram(QProcess& process, const QStringList& arguments) {
    const QString program = QStringLiteral(BASISDUMP_EXECUTABLE);
    const QString emulator = qEnvironmentVariable("BASISVIEW_UNDER_EMULATOR");
    if (emulator.isEmpty())
        process.start(program, arguments);
    else
        process.start(emulator, QStringList{program} + arguments);
}

DumpRun RunDumpProgram(const QStringList& arguments, const QString& folder,
                       const DumpProcessSetup& setup) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    if (setup.inChild) process.setChildProcessModifier(setup.inChild);
    if (!setup.standardOutputFile.isEmpty())
        process.setStandardOutputFile(setup.standardOutputFile);
    StartDumpProgram(process, arguments);
    DumpRun run;
    // A generous bound against a hang; no test depends on how long it takes.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = "basisdump did not finish normally";
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

std::vector<std::string> Lines(const QByteArray& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text.toStdString());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}
