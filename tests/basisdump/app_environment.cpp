#include <gtest/gtest.h>

#include <memory>

#include "application.h"

namespace {

// One application object for the run, as the viewer has: the picture tests
// build its window.
class DumpTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<TApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "test_basisdump";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new DumpTestEnvironment);

}  // namespace
