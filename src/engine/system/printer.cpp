// The printer: a job is collected in a spool file and, when it ends, given
// to the host spooler command or appended to LPT1.PRN.
#include "engine/system/printer.h"

#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/system/cp437.h"

extern char** environ;

namespace {

constexpr const char* DEFAULT_COMMAND = "lp";
constexpr const char* FALLBACK_FILE = "LPT1.PRN";

const char* command = DEFAULT_COMMAND;
std::FILE* spool = nullptr;
int last_destination = 0;
std::string last_file_path;
bool job_in_utf8 = false;  // the character set of the job being collected

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Control codes a printer acts on, passed through unchanged: tab, line
// feed, form feed, carriage return.
bool is_printer_control(uint8_t byte) { return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r'; }

// The bytes as they go to the printer, in the job's character set.
std::string in_job_charset(const uint8_t* bytes, int count) {
    std::string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        if (is_printer_control(byte))
            out += static_cast<char>(byte);
        else if (job_in_utf8)
            cp437_append_utf8(out, byte);
        else
            out += cp437_to_ascii(byte);
    }
    return out;
}

// The fallback file's full path, for telling the user where the pages are.
std::string fallback_path() {
    char directory[PATH_MAX];
    if (!getcwd(directory, sizeof directory)) return FALLBACK_FILE;
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    return path + FALLBACK_FILE;
}

bool executable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command's full path: as given when it holds a "/", else found on PATH.
std::string find_command() {
    if (std::strchr(command, '/')) return executable(command) ? command : "";
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + command;
        if (executable(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

// Runs the spooler with the job on its standard input; true when it
// exits with status 0.
bool hand_to_spooler(int job_fd) {
    std::string program = find_command();
    if (program.empty()) return false;
    lseek(job_fd, 0, SEEK_SET);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, job_fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool append_to_fallback(int job_fd) {
    int out = open(FALLBACK_FILE, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (out < 0) return false;
    lseek(job_fd, 0, SEEK_SET);
    char block[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = read(job_fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, block + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (close(out) != 0) ok = false;
    return ok;
}

}  // namespace

int printer_begin() {
    if (spool) printer_finish();  // a job left open is delivered, never dropped
    spool = std::tmpfile();
    job_in_utf8 = locale_is_utf8();
    return spool ? 1 : 0;
}

int printer_write(const uint8_t* bytes, int count) {
    if (!spool) return 0;
    if (count <= 0) return 1;
    std::string text = in_job_charset(bytes, count);
    return std::fwrite(text.data(), 1, text.size(), spool) == text.size() ? 1 : 0;
}

int printer_finish() {
    last_destination = 0;
    last_file_path.clear();
    if (!spool) return 0;
    bool written = std::fflush(spool) == 0;
    if (written && std::ftell(spool) == 0) {  // nothing to print
        std::fclose(spool);
        spool = nullptr;
        return 1;
    }
    int job_fd = fileno(spool);
    if (written && hand_to_spooler(job_fd))
        last_destination = 1;
    else if (written && append_to_fallback(job_fd)) {
        last_destination = 2;
        last_file_path = fallback_path();
    }
    std::fclose(spool);
    spool = nullptr;
    return last_destination ? 1 : 0;
}

void printer_set_command(const char* new_command) { command = new_command ? new_command : DEFAULT_COMMAND; }

int printer_last_destination() { return last_destination; }

const char* printer_file_path() { return last_file_path.c_str(); }
