#pragma once

#include <stdexcept>

// A request basisdump refuses before it writes anything: a bad option, a bad
// value or an output path it may not use. Exit status 2.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writing an output failed after the request was accepted. Exit status 1.
class WriteFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
