// Output files of batch mode: a regular file is replaced whole, a symbolic
// link keeps pointing at the file it named, and a pipe or device is written
// in place instead of being replaced by a regular file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/output_file.h"

namespace {

// mkdtemp fills in the XXXXXX of the writable array and creates a directory of that unique name.
// The result is copied into the returned string before the array goes out of scope.
std::string temp_dir() {
    char pattern[] = "/tmp/zavrin_output_XXXXXX";
    return mkdtemp(pattern);
}

// Reads the whole file in binary mode, so bytes come back unchanged; a file that cannot be opened
// gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// lstat does not follow the link, so S_ISLNK checks the link itself survived the write, while
// slurp of the target shows the new content landed there.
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
    // The directory and everything in it are removed through the shell; the result is not checked.
    std::system(("rm -rf " + dir).c_str());
}

// The forked child opens the FIFO for reading through slurp. It blocks there until a writer opens
// the pipe and closes it, then copies what it read to copy and exits.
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
    // Polls up to 500 times at 10 ms, about 5 s in all. If the child is still alive, it is killed
    // and reaped so the test cannot hang.
    for (int tries = 0; tries < 500 && waitpid(reader, &status, WNOHANG) == 0; ++tries) usleep(10000);
    if (waitpid(reader, &status, WNOHANG) == 0) {
        kill(reader, SIGKILL);
        waitpid(reader, &status, 0);
        ADD_FAILURE() << "nothing reached the pipe";
    }
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    // The path must still be a FIFO, not a regular file put in its place.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(slurp(copy), "a,b\n1,2\n");
    std::system(("rm -rf " + dir).c_str());
}

// A directory path fails with a message and is still a directory afterwards.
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

// The link's target "made.csv" is relative, so it resolves inside dir, and that is where the new
// file must appear.
TEST(OutputFile, ADanglingLinkIsFollowedAndItsTargetCreated) {
    std::string dir = temp_dir();
    std::string link = dir + "/out.csv";
    ASSERT_EQ(symlink("made.csv", link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(write_file_atomically(link, "x\n", error)) << error;
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(slurp(dir + "/made.csv"), "x\n");
    // A link into a folder that does not exist is refused, and stays.
    std::string nowhere = dir + "/nowhere.csv";
    ASSERT_EQ(symlink("no/such/folder/x.csv", nowhere.c_str()), 0);
    // The link's target lies in folders that do not exist. The write fails with the file layer's
    // text, and the dangling link is left as it was.
    EXPECT_FALSE(write_file_atomically(nowhere, "x\n", error));
    EXPECT_EQ(error, "File Does Not Exist");
    ASSERT_EQ(lstat(nowhere.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    std::system(("rm -rf " + dir).c_str());
}

// The descriptor has O_APPEND. Although lseek moves its offset to 0, each write still goes to the
// end, giving "old\nnew\nmore\n". A replaced file would have lost "old". The same descriptor is
// reached through both /dev/fd and /proc/self/fd.
TEST(OutputFile, ADescriptorPathIsWrittenWhereItStandsInAppendMode) {
    std::string dir = temp_dir();
    std::string log = dir + "/log";
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::string error;
    EXPECT_TRUE(write_file_atomically("/dev/fd/" + std::to_string(fd), "new\n", error)) << error;
    EXPECT_TRUE(write_file_atomically("/proc/self/fd/" + std::to_string(fd), "more\n", error)) << error;
    close(fd);
    EXPECT_EQ(slurp(log), "old\nnew\nmore\n");
    // A descriptor number the test never opened must give a message naming that number.
    EXPECT_FALSE(write_file_atomically("/dev/fd/977", "x", error));
    EXPECT_EQ(error, "descriptor 977 is not open");
    std::system(("rm -rf " + dir).c_str());
}

// The fourth argument is the wait in milliseconds: 300 shows as "waited 0.3 s" in the message,
// while 0 gives the message with no wait. The 5 s bound checks the call gives up rather than
// blocking until a reader comes.
TEST(OutputFile, AFifoNoOneReadsIsRefusedAfterAShortWait) {
    std::string dir = temp_dir();
    std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(write_file_atomically(fifo, "x\n", error, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(error, "a FIFO that no one reads (waited 0.3 s): nothing was written");
    EXPECT_FALSE(write_file_atomically(fifo, "x\n", error, 0));
    EXPECT_EQ(error, "a FIFO that no one reads: nothing was written");
    std::system(("rm -rf " + dir).c_str());
}

// Tries to write over a file its owner made read-only; 0 when refused
// with the file layer's text and the file unchanged.
int write_over_read_only(const std::string& path) {
    std::string error;
    if (write_file_atomically(path, "new\n", error)) return 1;
    if (error != "File is Protected") return 2;
    // Codes 1 to 3 tell apart the ways the write can go wrong; 692 spells them out.
    return slurp(path) == "old\n" ? 0 : 3;
}

TEST(OutputFile, AReadOnlyFileIsRefusedAsASaveRefusesIt) {
    std::string dir = temp_dir();
    // The folder is opened to everyone so that only the file's mode 0444 stands in the way.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);  // only the file's own bits protect it
    std::string path = dir + "/ro.csv";
    std::ofstream(path) << "old\n";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The check runs in a forked child so that dropping to uid and gid 65534 leaves the test
    // process unchanged. setgid comes first because, once setuid drops root, the group can no
    // longer be changed.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The superuser may write anything: the check runs as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        _exit(write_over_read_only(path));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status is read only after WIFEXITED confirms that the child exited normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 written anyway, 2 another message, 3 changed, 9 no ordinary user";
    std::system(("rm -rf " + dir).c_str());
}

TEST(OutputFile, AnAbandonedFileLeavesTheOldOneAndNoTemporaryFile) {
    std::string dir = temp_dir();
    std::string path = dir + "/out.csv";
    std::ofstream(path) << "old\n";
    {
        // Opened with a wait of 0. replacing() is true for an existing regular file. Writing
        // "half" and then destroying the object without a commit must leave the old content in
        // place.
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.open(path, 0, error)) << error;
        EXPECT_TRUE(file.replacing());
        ASSERT_TRUE(file.write("half", error));
    }  // never committed
    EXPECT_EQ(slurp(path), "old\n");
    std::string listing = dir + ".listing";
    // The listing is written beside dir, not into it, so the only name expected is out.csv and no
    // temporary file may remain.
    std::system(("ls -A " + dir + " > " + listing).c_str());
    EXPECT_EQ(slurp(listing), "out.csv\n");
    std::system(("rm -rf " + dir + " " + listing).c_str());
}

}  // namespace
