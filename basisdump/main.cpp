// basisdump: the viewer's basis functions and filters as numbers and
// pictures, from the command line. See --help.
#include "dump_run.h"

int main(int argc, char** argv) { return RunBasisDump(argc, argv); }
