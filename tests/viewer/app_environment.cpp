#include <gtest/gtest.h>

#include <memory>

#include "application.h"

namespace {

// One TApplication for the run, created after gtest has parsed its flags.
class ViewerAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<TApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "test_viewer";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kViewerApp =
    ::testing::AddGlobalTestEnvironment(new ViewerAppEnvironment);

}  // namespace
