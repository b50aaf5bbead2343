// Output files of batch mode: a regular file is replaced whole, a symbolic
// link keeps pointing at the file it named, and a pipe or device is written
// in place instead of being replaced by a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/output_file.h"

namespace {

std::string temp_dir() {
    char pattern[] = "/tmp/zavrin_output_XXXXXX";
    return mkdtemp(pattern);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(OutputFile, ASymbolicLinkStaysALinkToTheReplacedFile) {
    std::string dir = temp_dir();
    std::string target = dir + "/real.csv", link = dir + "/link.csv";
    std::ofstream(target) << "old\n";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(write_file_atomically(link, "new\n", error)) << error;
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(slurp(target), "new\n");
    std::system(("rm -rf " + dir).c_str());
}

TEST(OutputFile, APipeIsWrittenInPlaceNotReplaced) {
    std::string dir = temp_dir();
    std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string copy = dir + "/copy";
    pid_t reader = fork();
    if (reader == 0) {
        std::ofstream(copy) << slurp(fifo);
        _exit(0);
    }
    std::string error;
    EXPECT_TRUE(write_file_atomically(fifo, "a,b\n1,2\n", error)) << error;
    // A reader still waiting means nothing was written to the pipe.
    int status = 0;
    for (int tries = 0; tries < 500 && waitpid(reader, &status, WNOHANG) == 0; ++tries) usleep(10000);
    if (waitpid(reader, &status, WNOHANG) == 0) {
        kill(reader, SIGKILL);
        waitpid(reader, &status, 0);
        ADD_FAILURE() << "nothing reached the pipe";
    }
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(slurp(copy), "a,b\n1,2\n");
    std::system(("rm -rf " + dir).c_str());
}

TEST(OutputFile, ADirectoryIsRefusedAndLeftAlone) {
    std::string dir = temp_dir();
    std::string error;
    EXPECT_FALSE(write_file_atomically(dir, "x\n", error));
    EXPECT_FALSE(error.empty());
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
