#pragma once

#include <gtest/gtest.h>

#include <memory>

// One application object of type App for the whole test run, created after
// gtest has parsed its flags, so that listing the tests needs no display.
template <typename App>
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<App>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[32] = "basisview_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<App> app_;
};

// Registers the environment; use once per test program, at namespace scope.
template <typename App>
::testing::Environment* AddQtAppEnvironment() {
    return ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<App>);
}
