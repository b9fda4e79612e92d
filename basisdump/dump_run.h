#pragma once

#include <functional>

// The whole of basisdump: parses the arguments, writes what they ask for
// and returns the exit status (exit_status.h). A failure prints one line on
// standard error and nothing else.
int RunBasisDump(int argc, char** argv);

// Runs `run` (RunBasisDump's whole work) and returns the exit status of how
// it ended: Done, or the status of what it threw, whose one line it prints.
// What no status names (a broken assumption, a std::logic_error) is an
// internal error, never passed off as a failed write.
int ExitStatusOf(const std::function<void()>& run);
