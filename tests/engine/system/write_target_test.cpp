// Places to write that are not plain files: descriptors named by a path,
// FIFOs with and without a reader, chains of links. A save into a FIFO that
// no one reads is refused at once, and the model counts as unsaved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "engine/system/write_target.h"

namespace {

// Writes one line to the host path through the file layer, as the model
// writer's save does: 0, or the file error code.
int save_line(const char* path) {
    FileHandle* file = file_create();
    int error = 0;
    if (!file_open_host(file, ACCESS_CREATE_TRUNCATE, path)) error = file->error;
    if (!error && !file_write_line(file, reinterpret_cast<const uint8_t*>("QV!2"), 4)) error = file->error;
    if (!error && !file_close(file)) error = file->error;
    file_discard(file);
    file_free(file);
    return error;
}

std::string scratch() {
    char pattern[] = "/tmp/zavrin_target_XXXXXX";
    return mkdtemp(pattern);
}

TEST(WriteTarget, PathsThatNameADescriptor) {
    const struct {
        const char* path;
        int number;
    } cases[] = {
        {"/dev/stdout", 1}, {"/dev/stderr", 2},     {"/dev/fd/0", 0},        {"/dev/fd/7", 7},
        {"/proc/self/fd/12", 12}, {"/dev/fd/", -1}, {"/dev/fd/1x", -1},     {"/dev/fd/-1", -1},
        {"/dev/fd/99999999", -1}, {"/dev/stdout/", -1}, {"dev/stdout", -1}, {"/dev/null", -1},
        {"-", -1},  // only batch mode's options read "-" as stdout
    };
    for (const auto& c : cases) EXPECT_EQ(path_descriptor(c.path), c.number) << c.path;
}

TEST(WriteTarget, LinksAreFollowedToANameThatNeedNotExist) {
    std::string dir = scratch();
    ASSERT_EQ(symlink("missing.QV", (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink("dangling", (dir + "/second").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/second").c_str(), (dir + "/absolute").c_str()), 0);
    ASSERT_EQ(symlink("loop", (dir + "/loop").c_str()), 0);
    std::string target;
    for (const char* name : {"/dangling", "/second", "/absolute"}) {
        ASSERT_TRUE(follow_links(dir + name, target)) << name;
        EXPECT_EQ(target, dir + "/missing.QV") << name;
    }
    EXPECT_TRUE(follow_links(dir + "/plain", target));
    EXPECT_EQ(target, dir + "/plain");
    EXPECT_FALSE(follow_links(dir + "/loop", target));
    EXPECT_EQ(errno, ELOOP);
    std::system(("rm -rf " + dir).c_str());
}

TEST(WriteTarget, AFifoWithoutAReaderIsRefusedAfterTheWait) {
    std::string dir = scratch();
    std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(open_fifo_for_writing(fifo.c_str(), 0), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(open_fifo_for_writing(fifo.c_str(), 100), -1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::seconds(5));
    // With a reader it opens, and blocks as a descriptor usually does.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int fd = open_fifo_for_writing(fifo.c_str(), 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
    close(reader);
    std::system(("rm -rf " + dir).c_str());
}

TEST(WriteTarget, ASaveIntoAFifoNoOneReadsFails) {
    std::string dir = scratch();
    std::string fifo = dir + "/MODEL.QV";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(save_line(fifo.c_str()), FILE_ERR_NO_DEVICE);
    // F4 opens by the model's name, as typed.
    FileHandle* file = file_create();
    EXPECT_EQ(file_open(file, ACCESS_CREATE_TRUNCATE, MODE_TEXT, reinterpret_cast<const uint8_t*>(fifo.c_str()),
                        static_cast<int>(fifo.size())),
              0);
    EXPECT_EQ(file->error, FILE_ERR_NO_DEVICE);
    file_free(file);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "refused at once";
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    std::system(("rm -rf " + dir).c_str());
}

TEST(WriteTarget, ASaveToDevStdoutWritesTheOpenDescriptorInItsAppendMode) {
    std::string dir = scratch();
    std::string log = dir + "/log";
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);  // append mode writes at the end all the same
    std::string path = "/dev/fd/" + std::to_string(fd);
    EXPECT_EQ(save_line(path.c_str()), 0);
    close(fd);
    char bytes[16] = {};
    int in = open(log.c_str(), O_RDONLY);
    ASSERT_EQ(read(in, bytes, 8), 8);
    close(in);
    EXPECT_EQ(std::string(bytes, 8), "old\nQV!2") << "the earlier lines stay";
    // A descriptor that is not open is refused.
    EXPECT_NE(save_line("/dev/fd/999"), 0);
    std::system(("rm -rf " + dir).c_str());
}

TEST(WriteTarget, ASaveThroughADanglingLinkCreatesItsTarget) {
    std::string dir = scratch();
    std::string link = dir + "/link.QV";
    ASSERT_EQ(symlink("real.QV", link.c_str()), 0);
    EXPECT_EQ(save_line(link.c_str()), 0);
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(stat((dir + "/real.QV").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
