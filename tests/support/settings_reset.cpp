// The settings that stay for a whole run (large models, the solve by
// blocks, the robust iteration) are put back to their defaults before every
// test, so that a test that turns one on (batch mode always turns large
// models on) leaves no trace in the tests that run after it in the same
// process.
#include <gtest/gtest.h>

#include "engine/model/model_limits.h"
#include "engine/solver/solver_settings.h"
#include "engine/solver/trust_region.h"

namespace {

class SettingsReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        large_models = 0;
        block_solving = 0;
        robust_iteration = 0;
    }
};

// Made before main runs, so the listener sees the first test.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsReset);
    return true;
}();

}  // namespace
