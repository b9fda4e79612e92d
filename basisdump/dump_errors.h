#pragma once

#include <stdexcept>

// The failures that end a run, one class for each exit status but 0 and the
// internal error, which is whatever else is thrown (exit_status.h says which).

// A request basisdump refuses before it writes anything: a bad option, a bad
// value or an output path it may not use.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writing an output failed after the request was accepted.
class WriteFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A target that was free (or a regular file) when it was checked was taken
// by something else before basisdump could commit its file.
class TargetAppeared : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Memory ran out while computing or drawing what was asked for.
class OutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
