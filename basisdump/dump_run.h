#pragma once

// The whole of basisdump: parses the arguments, writes what they ask for
// and returns the exit status (exit_status.h). A failure prints one line on
// standard error and nothing else.
int RunBasisDump(int argc, char** argv);
