#pragma once
// A test suite whose tests share one virtual display, started before the first and
// stopped after the last. Derived fixtures call VirtualDisplaySuite::SetUp() first and
// return when it skipped (no Xvfb) or failed (it would not start).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/virtual_display/xvfb_display.h"

namespace crane::test {

class VirtualDisplaySuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (XvfbDisplay::program().empty()) return;
        use_software_rendering();
        display_ = std::make_unique<XvfbDisplay>();
        if (const Result started = display_->start(); !started) {
            start_error_ = started.error;
            display_.reset();
        }
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (XvfbDisplay::program().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ASSERT_NE(display_, nullptr) << start_error_;
    }
    bool display_ready() const { return !IsSkipped() && !HasFatalFailure(); }

private:
    static inline std::unique_ptr<XvfbDisplay> display_;
    static inline std::string start_error_;
};

}  // namespace crane::test
