// Where the program finds its own data: the directory of the executable and
// the installed data directory beside it, for any install prefix.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <string>

#include "engine/system/host_paths.h"

namespace {

TEST(HostPaths, DataDirectoryIsFoundRelativeToTheExecutable) {
    struct Case {
        const char* executable;
        const char* directory;
        const char* data;
    };
    const Case cases[] = {
        {"/usr/bin/zavrin", "/usr/bin", "/usr/bin/../share/zavrin"},
        {"/home/ann/opt/zavrin 2/bin/zavrin", "/home/ann/opt/zavrin 2/bin", "/home/ann/opt/zavrin 2/bin/../share/zavrin"},
        {"/zavrin", "/", "/../share/zavrin"},
        {"zavrin", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directory_of(c.executable), c.directory) << c.executable;
        EXPECT_EQ(data_directory_beside(directory_of(c.executable)), c.data) << c.executable;
    }
}

TEST(HostPaths, ProgramDirectoryIsWhereTheRunningExecutableLies) {
    // The test program is built into the build directory.
    char expected[PATH_MAX];
    ASSERT_NE(realpath(ZAVRIN_BUILD_HELP_DIR, expected), nullptr);
    EXPECT_EQ(std::string(program_directory()), expected);
    EXPECT_EQ(std::string(installed_data_directory()), std::string(expected) + "/../share/zavrin");
}

}  // namespace
