#include "dump_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

// basisdump runs in a child made by fork and exec rather than QProcess: Qt
// starts its children with clone flags (a pidfd) that qemu-user does not
// take, and a cross build's tests run under it.

namespace {

// A generous bound against a hang; no test depends on how long it takes.
constexpr std::chrono::seconds kTimeLimit{120};

// argv for execvp, kept alive beside the strings it points into.
struct CommandLine {
    std::vector<std::string> words;
    std::vector<char*> argv;
};

CommandLine DumpCommandLine(const QStringList& arguments) {
    CommandLine line;
#ifdef BASISVIEW_TEST_EMULATOR
    // A cross build's tests run under its emulator, and so does basisdump.
    line.words.push_back(BASISVIEW_TEST_EMULATOR);
#endif
    line.words.push_back(BASISDUMP_EXECUTABLE);
    for (const QString& argument : arguments) line.words.push_back(argument.toStdString());
    for (std::string& word : line.words) line.argv.push_back(word.data());
    line.argv.push_back(nullptr);
    return line;
}

// Reads what is there; false at the end of the stream.
bool ReadSome(int fd, QByteArray& into) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<qsizetype>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

}  // namespace

DumpRun RunDumpProgram(const QStringList& arguments, const QString& folder,
                       const DumpProcessSetup& setup) {
    DumpRun run;
    CommandLine line = DumpCommandLine(arguments);
    const std::string workingFolder = folder.toStdString();
    const std::string outputFile = setup.standardOutputFile.toStdString();
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
        pipe2(errPipe, O_CLOEXEC) != 0) {
        run.err = "no pipe for basisdump";
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        int out = outPipe[1];
        if (!outputFile.empty())
            out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(errPipe[1], STDERR_FILENO) < 0)
            _exit(126);
        dup2(inPipe[0], STDIN_FILENO);  // at its end at once: nothing is written to it
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
        if (setup.inChild) setup.inChild();
        execvp(line.argv[0], line.argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(inPipe[1]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (child < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        run.err = "basisdump could not be started";
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    QByteArray* into[2] = {&run.out, &run.err};
    bool firstOutputSeen = false, timedOut = false;
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (poll(streams, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            if (!ReadSome(streams[i].fd, *into[i])) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
        if (!firstOutputSeen && !run.out.isEmpty()) {
            firstOutputSeen = true;
            if (setup.onFirstOutput) setup.onFirstOutput();
        }
    }
    for (const pollfd& stream : streams)
        if (stream.fd >= 0) close(stream.fd);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status)) {
        run.status = -1;
        run.err = "basisdump did not finish normally";
        return run;
    }
    run.status = WEXITSTATUS(status);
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
