/*
 * Pairs each number the process can return with the text that explains it; ExitStatusOf picks the
 * number from the type of exception that ended the run, or Done when none did.
 */
#pragma once

// basisdump's exit statuses and what --help says of each.
enum class ExitStatus : int {
    Done = 0,
    WriteFailed = 1,
    BadRequest = 2,
    TargetAppeared = 3,
    OutOfMemory = 4,
    InternalError = 5,
};

struct ExitStatusMeaning {
    ExitStatus status;
    const char* meaning;
};

// One row per enumerator: a new status needs its row added by hand, since the language does not
// check that the two lists agree.
inline constexpr ExitStatusMeaning kExitStatusMeanings[] = {
    {ExitStatus::Done, "done"},
    {ExitStatus::WriteFailed, "writing an output failed (disk full, closed standard output, ...)"},
    {ExitStatus::BadRequest, "bad option, value or output file; nothing was written"},
    {ExitStatus::TargetAppeared,
     "an output file appeared, or stopped being a regular file, while\n"
     "basisdump wrote it; that file was left as it is, and no file this run\n"
     "created was kept (what went to standard output stays written)"},
    {ExitStatus::OutOfMemory, "not enough memory to compute or draw what was asked for"},
    {ExitStatus::InternalError,
     "an internal error: a fault of basisdump, not of the request (please\n"
     "report it); no file this run created was kept"},
};
