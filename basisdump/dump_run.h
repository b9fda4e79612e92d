#pragma once

// The whole of basisdump: parses the arguments, writes what they ask for
// and returns the exit status (0 done, 1 writing failed, 2 bad request). A
// failure prints one line on standard error and nothing else.
int RunBasisDump(int argc, char** argv);
