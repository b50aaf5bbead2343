// The emergency save: the recovery file, its directory and its name, and
// finding recovery files again at the next start.
#include "screen/shell/emergency_save.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/storage/model_file.h"
#include "engine/storage/unsaved_changes.h"
#include "engine/system/file_errors.h"
#include "screen/terminal/terminal.h"

namespace {

constexpr const char* RECOVERY_PREFIX = "recovery-";
constexpr const char* RECOVERY_SUFFIX = ".QV";
constexpr int SAME_SECOND_TRIES = 9;

std::string message;

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the directory and the ones above it that are missing (private to
// the user). False with errno when it cannot be made.
bool make_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    if (is_directory(path)) return true;
    errno = ENOTDIR;
    return false;
}

// A name in the directory not taken yet: the local date and time, and a
// number after it when that name exists.
std::string new_recovery_path(const std::string& directory) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = directory + "/" + RECOVERY_PREFIX + stamp;
    std::string path = base + RECOVERY_SUFFIX;
    for (int n = 2; n <= SAME_SECOND_TRIES && access(path.c_str(), F_OK) == 0; ++n)
        path = base + "-" + std::to_string(n) + RECOVERY_SUFFIX;
    return path;
}

bool is_recovery_name(const char* name) {
    std::size_t length = std::strlen(name);
    std::size_t prefix = std::strlen(RECOVERY_PREFIX), suffix = std::strlen(RECOVERY_SUFFIX);
    return length > prefix + suffix && std::strncmp(name, RECOVERY_PREFIX, prefix) == 0 &&
           std::strcmp(name + length - suffix, RECOVERY_SUFFIX) == 0;
}

}  // namespace

std::string recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home) return "";
        base = std::string(home) + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return (base == "/" ? "" : base) + "/zavrin";
}

const char* emergency_save(int /*signal_number*/) {
    if (!model_unsaved || model_is_empty()) return nullptr;
    // The state directory first; the current directory when that fails.
    std::vector<std::string> places;
    std::string directory = recovery_directory();
    if (!directory.empty()) places.push_back(directory);
    char here[4096];
    if (getcwd(here, sizeof here)) places.emplace_back(here);
    std::string first_failure = std::strerror(EIO);
    bool failed = false;
    for (const std::string& place : places) {
        if (place == directory && !make_directories(place)) {
            if (!failed) first_failure = std::strerror(errno);
            failed = true;
            continue;
        }
        std::string path = new_recovery_path(place);
        int error = write_model_file(path.c_str(), SAVE_WHOLE_MODEL);  // atomic, allocates nothing
        if (error == 0) {
            message = "zavrin: changes not saved were written to " + path + "\n";
            return message.c_str();
        }
        if (!failed) first_failure = file_error_code_text(error);
        failed = true;
    }
    message = "zavrin: changes not saved could not be written to a recovery file";
    if (!directory.empty()) message += " in " + directory;
    message += ": " + first_failure + "\n";
    return message.c_str();
}

int find_recovery_files(std::string& newest) {
    newest.clear();
    std::string directory = recovery_directory();
    if (directory.empty()) return 0;
    DIR* listing = opendir(directory.c_str());
    if (!listing) return 0;
    int count = 0;
    std::string best;
    std::time_t best_time = 0;
    while (const dirent* entry = readdir(listing)) {
        if (!is_recovery_name(entry->d_name)) continue;
        struct stat info {};
        if (stat((directory + "/" + entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        ++count;
        if (best.empty() || info.st_mtime > best_time || (info.st_mtime == best_time && best < entry->d_name)) {
            best = entry->d_name;
            best_time = info.st_mtime;
        }
    }
    closedir(listing);
    if (count) newest = directory + "/" + best;
    return count;
}

void install_emergency_save() { terminal_hold_ending(emergency_save, &model_unsaved); }
