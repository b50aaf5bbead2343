// Descriptors, FIFOs and links as places to write (see write_target.h).
#include "engine/system/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A chain of 40 links resolves; when a 41st link is met, follow_links stops with ELOOP.
constexpr int MAX_LINKS = 40;  // as the host gives up on a loop
constexpr int FIFO_POLL_MS = 20;

struct NamedDescriptor {
    const char* path;
    int number;
};

const NamedDescriptor named_descriptors[] = {
    {"/dev/stdout", 1},
    {"/dev/stderr", 2},
};

// The N of PREFIX + N, or -1 when the rest is not a plain decimal number.
int number_after(const char* path, const char* prefix) {
    std::size_t length = std::strlen(prefix);
    if (std::strncmp(path, prefix, length) != 0) return -1;
    const char* digits = path + length;
    // Six digits at most keeps the number within 999999, so the int cannot overflow; a bare prefix
    // such as "/dev/fd/" gives -1.
    if (*digits == '\0' || std::strlen(digits) > 6) return -1;
    int number = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

void sleep_ms(int ms) {
    timespec pause{0, static_cast<long>(ms) * 1000000L};
    // nanosleep writes the time still left back into `pause`, so a sleep cut short by a signal
    // resumes for the remainder only.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
}

}  // namespace

int path_descriptor(const char* path) {
    for (const auto& named : named_descriptors)
        if (std::strcmp(path, named.path) == 0) return named.number;
    int number = number_after(path, "/dev/fd/");
    return number >= 0 ? number : number_after(path, "/proc/self/fd/");
}

// The copy takes the lowest free number from 3 up, so it never lands on standard input, output or
// error.
int duplicate_descriptor(int number) { return fcntl(number, F_DUPFD_CLOEXEC, 3); }

int open_fifo_for_writing(const char* path, int wait_ms) {
    for (int waited = 0;; waited += FIFO_POLL_MS) {
        // O_NONBLOCK makes the open fail at once with ENXIO while no reader is there, instead of
        // hanging.
        int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            int flags = fcntl(fd, F_GETFL);
            if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            return fd;
        }
        // With wait_ms 50 the opens come at 0, 20, 40 and 60 ms waited; the fourth failure returns
        // -1.
        if (errno != ENXIO || waited >= wait_ms) return -1;
        sleep_ms(FIFO_POLL_MS);
    }
}

bool follow_links(const std::string& path, std::string& target) {
    target = path;
    std::string at = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = at;
            return true;
        }
        // Some links report size 0, so 255 is used instead; one byte is kept spare beyond what
        // readlink may fill.
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
        ssize_t n = readlink(at.c_str(), link.data(), link.size() - 1);
        if (n < 0) return false;
        std::string next(link.data(), static_cast<std::size_t>(n));
        std::size_t slash = at.rfind('/');
        // A relative target is taken from the link's directory: link "a/l" pointing to "x" gives
        // "a/x".
        if (!next.empty() && next[0] != '/' && slash != std::string::npos) next = at.substr(0, slash + 1) + next;
        at = next;
    }
    errno = ELOOP;
    return false;
}
