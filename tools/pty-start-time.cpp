// pty-start-time: how long a full-screen program takes from its exec to its
// first complete screen, measured without an interpreter in the way.
//
// Each run opens a pseudo-terminal of 80 x 25 (openpty), puts one key in its
// input (so that a program waiting for a key at start finds one), forks,
// and the child takes the time (CLOCK_MONOTONIC) just before its execve and
// hands it to the parent through a pipe. The parent reads the terminal until
// every marker given on the command line has arrived and takes the time
// again; the child is then killed. So each run gives two figures:
//   exec:  from the child's execve to the complete screen (the program's own
//          start, loader and libraries included),
//   fork:  from the parent's fork to the complete screen (what a harness
//          that starts the program sees).
// The harness's own cost is measured in the same way on the baseline
// program (an argument, normally /bin/true): from fork, and from its execve,
// to the end of its output (the pty's hang-up) and its exit.
//
// Usage: pty-start-time RUNS BASELINE PROGRAM MARKER...
// Prints one line per run, "start EXEC_MS FORK_MS" for the program and
// "baseline EXEC_MS FORK_MS" for the baseline, runs interleaved so both see
// the same machine. Exit 2 on misuse, 1 when a screen never completes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <string>

constexpr size_t MOST_OUTPUT = 1 << 20;
constexpr double GIVE_UP_MS = 5000;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int all_markers_in(const char* data, size_t length, char** markers, int count) {
    for (int i = 0; i < count; ++i)
        if (!memmem(data, length, markers[i], strlen(markers[i]))) return 0;
    return 1;
}

/* Starts argv[0] on a new pty with a key already waiting and echo off;
 * returns the child's pid (-1 on failure), the master side, the fork time,
 * and the child's exec time read from the pipe. The environment is fixed,
 * with HOME and XDG_STATE_HOME from BENCH_HOME and BENCH_STATE. */
static pid_t start(char* const argv[], int* master, double* forked, double* execed) {
    struct winsize size = {25, 80, 0, 0};
    struct termios modes;
    int slave, times[2];
    if (openpty(master, &slave, nullptr, nullptr, &size) != 0) return -1;
    if (tcgetattr(slave, &modes) == 0) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);  /* the waiting key must not echo into the output */
        tcsetattr(slave, TCSANOW, &modes);
    }
    if (write(*master, " ", 1) != 1 || pipe2(times, O_CLOEXEC) != 0) return -1;
    static std::string home = std::string("HOME=") + (getenv("BENCH_HOME") ? getenv("BENCH_HOME") : "/tmp");
    static std::string state = std::string("XDG_STATE_HOME=") + (getenv("BENCH_STATE") ? getenv("BENCH_STATE") : "/tmp");
    char* env[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                   const_cast<char*>("PATH=/usr/bin:/bin"), home.data(), state.data(), nullptr};
    *forked = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        close(times[0]);
        close(*master);
        if (login_tty(slave) != 0) _exit(127);
        double t = now_ms();
        if (write(times[1], &t, sizeof t) != sizeof t) _exit(127);
        execve(argv[0], argv, env);
        _exit(127);
    }
    close(slave);
    close(times[1]);
    if (pid < 0) {
        close(times[0]);
        close(*master);
        return -1;
    }
    if (read(times[0], execed, sizeof *execed) != sizeof *execed) *execed = *forked;
    close(times[0]);
    return pid;
}

/* Reads the master side until the markers are all there (count > 0) or the
 * output ends (count == 0); returns the time, or a negative number when the
 * time limit passed first. */
static double read_until(int master, char** markers, int count, char* buffer) {
    size_t length = 0;
    double limit = now_ms() + GIVE_UP_MS;
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        int wait = (int)(limit - now_ms());
        if (wait <= 0 || poll(&p, 1, wait) <= 0) return -1.0;
        ssize_t n = read(master, buffer + length, MOST_OUTPUT - length);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return count == 0 ? now_ms() : -1.0;  /* EIO: the other side is closed */
        }
        length += (size_t)n;
        if (count > 0 && all_markers_in(buffer, length, markers, count)) return now_ms();
        if (length == MOST_OUTPUT) length = 0;
    }
}

static void end(pid_t pid, int master) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
}

int main(int argc, char** argv) {
    if (argc < 5 || atoi(argv[1]) <= 0) {
        fprintf(stderr, "usage: pty-start-time RUNS BASELINE PROGRAM MARKER...\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    char* baseline[] = {argv[2], nullptr};
    char* program[] = {argv[3], nullptr};
    char** markers = argv + 4;
    int count = argc - 4;
    char* buffer = static_cast<char*>(malloc(MOST_OUTPUT));
    if (!buffer) return 1;
    for (int run = 0; run < runs; ++run) {
        int master;
        double forked, execed;
        pid_t pid = start(baseline, &master, &forked, &execed);
        if (pid < 0) return 1;
        read_until(master, nullptr, 0, buffer);
        waitpid(pid, nullptr, 0);
        double exited = now_ms();
        close(master);
        printf("baseline %.3f %.3f\n", exited - execed, exited - forked);

        pid = start(program, &master, &forked, &execed);
        if (pid < 0) return 1;
        double complete = read_until(master, markers, count, buffer);
        end(pid, master);
        if (complete < 0) {
            fprintf(stderr, "pty-start-time: the first screen never became complete\n");
            return 1;
        }
        printf("start %.3f %.3f\n", complete - execed, complete - forked);
        fflush(stdout);
    }
    free(buffer);
    return 0;
}
