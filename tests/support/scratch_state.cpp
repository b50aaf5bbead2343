// Every test program runs with XDG_STATE_HOME in a scratch folder of its
// own, made at start and removed at the end, so that no test (a quit or a
// reset with changes not saved, an emergency save, the start-up clean-up)
// ever writes or removes anything in the user's own state folder. A test
// that needs its own folder sets the variable for its lifetime and puts
// this one back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchStateFolder : public ::testing::Environment {
public:
    ScratchStateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zavrin-state-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        // Without a scratch folder, a folder that cannot be made: saves then
        // fail rather than reach the user's own.
        setenv("XDG_STATE_HOME", folder_.empty() ? "/nonexistent/zavrin-tests" : folder_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

// Made before main runs, so the variable is set before the first test.
::testing::Environment* const scratch_state =
    ::testing::AddGlobalTestEnvironment(new ScratchStateFolder);

}  // namespace
