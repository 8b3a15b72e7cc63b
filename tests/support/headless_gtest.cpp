// The test binary's side of the headless platform: a key script that a test
// did not use up fails that test. Only the test binary links this file.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace {

void fail_running_test(const std::string& message) {
    // An ASSERT that stopped the test early left the rest of its script
    // unread; that failure is the one to read.
    if (::testing::Test::HasFatalFailure()) return;
    ADD_FAILURE() << message;
}

const bool installed = [] {
    set_leftover_reporter(fail_running_test);
    return true;
}();

}  // namespace
