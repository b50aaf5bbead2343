// Recovery files: their directory, their names, writing one that is never
// another's, listing them newest first, the mark of what the notice named,
// and the clean-up of old ones.
#include "engine/storage/recovery_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/storage/model_file.h"
#include "engine/system/file_errors.h"

namespace {

// Each stamp allows up to this many names: the first try adds no number and later tries add "-2"
// upwards. When all are taken, the write fails with the last error.
constexpr const char* RECOVERY_PREFIX = "recovery-";
constexpr const char* RECOVERY_SUFFIX = ".QV";
constexpr const char* OFFERED_MARK = ".offered";
constexpr int NAMES_PER_SECOND = 999;  // recovery-...-2.QV up to -999.QV

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The stamp has whole-second resolution, so copies of the program saving in the same second build
// the same base name; write_recovery_file_in tells them apart by number.
std::string time_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Seconds decide first and nanoseconds only break a tie, so equal times give false either way.
bool newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Files with equal times are ordered by path, in descending byte order. This keeps the order
// strict, so the sort result does not depend on the order readdir returned the names in.
bool newest_first(const RecoveryFile& a, const RecoveryFile& b) {
    if (newer(a.modified, b.modified)) return true;
    if (newer(b.modified, a.modified)) return false;
    return a.path > b.path;
}

// Empty when there is no recovery directory; callers then skip the mark entirely.
std::string offered_mark_path() {
    std::string directory = recovery_directory();
    return directory.empty() ? "" : directory + "/" + OFFERED_MARK;
}

}  // namespace

std::string recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    // Only an absolute XDG_STATE_HOME is used. A relative or empty value falls back to the home
    // directory.
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to the password database entry for the real user id.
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

int make_recovery_directory(const std::string& directory) {
    if (directory.empty()) return FILE_ERR_NOT_FOUND;
    // The search starts at index 1 to skip the root slash, and each prefix is made in turn: "/a/b"
    // tries "/a", then the whole "/a/b" once find returns npos.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string part = directory.substr(0, slash);
        // An existing path is accepted here even when it is not a directory; the is_directory test
        // below catches that case.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return file_error_from_errno(errno);
        if (slash == std::string::npos) break;
    }
    return is_directory(directory) ? 0 : FILE_ERR_NOT_FOUND;
}

int write_recovery_file_in(const std::string& directory, std::string& path) {
    std::string base = directory + "/" + RECOVERY_PREFIX + time_stamp();
    int error = FILE_ERR_EXISTS;
    // Only FILE_ERR_EXISTS leads to the next name; any other failure ends the loop at once.
    for (int n = 1; n <= NAMES_PER_SECOND && error == FILE_ERR_EXISTS; ++n) {
        path = base;
        if (n > 1) path.append("-").append(std::to_string(n));  // built by appending: GCC 12 warns falsely at -O3
        path.append(RECOVERY_SUFFIX);
        error = write_new_model_file(path.c_str());
    }
    // On failure `path` is left empty rather than naming a file that was never written.
    if (error) path.clear();
    return error;
}

int write_recovery_file(std::string& path) {
    std::string directory = recovery_directory();
    int error = make_recovery_directory(directory);
    if (error) return error;
    return write_recovery_file_in(directory, path);
}

int is_recovery_file_name(const char* name) {
    std::size_t length = std::strlen(name);
    std::size_t prefix = std::strlen(RECOVERY_PREFIX), suffix = std::strlen(RECOVERY_SUFFIX);
    // The length must be strictly greater, so a bare "recovery-.QV" with nothing between prefix
    // and suffix is rejected.
    return length > prefix + suffix && std::strncmp(name, RECOVERY_PREFIX, prefix) == 0 &&
           std::strcmp(name + length - suffix, RECOVERY_SUFFIX) == 0;
}

std::vector<RecoveryFile> list_recovery_files() {
    std::vector<RecoveryFile> files;
    std::string directory = recovery_directory();
    if (directory.empty()) return files;
    DIR* listing = opendir(directory.c_str());
    if (!listing) return files;
    while (const dirent* entry = readdir(listing)) {
        if (!is_recovery_file_name(entry->d_name)) continue;
        RecoveryFile file;
        file.path = directory + "/" + entry->d_name;
        struct stat info {};
        // stat follows links, and entries that vanished or are not regular files are skipped.
        if (stat(file.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        file.modified = info.st_mtim;
        file.size = static_cast<long long>(info.st_size);
        files.push_back(std::move(file));
    }
    closedir(listing);
    std::sort(files.begin(), files.end(), newest_first);
    return files;
}

std::vector<RecoveryFile> recovery_files_not_offered(const std::vector<RecoveryFile>& files) {
    struct stat mark {};
    std::string mark_path = offered_mark_path();
    // Without a readable mark, every file counts as not yet offered.
    if (mark_path.empty() || stat(mark_path.c_str(), &mark) != 0) return files;
    std::vector<RecoveryFile> fresh;
    for (const RecoveryFile& file : files)
        if (newer(file.modified, mark.st_mtim)) fresh.push_back(file);
    return fresh;
}

void mark_recovery_files_offered(const RecoveryFile& newest) {
    std::string mark_path = offered_mark_path();
    if (mark_path.empty()) return;
    // O_NOFOLLOW refuses a link at the mark's path. The file is not truncated because only its
    // times matter.
    int fd = open(mark_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // the notice then names the file again next time: nothing is lost
    // Access and modification time both take the newest file's time, which is what
    // recovery_files_not_offered compares against.
    const timespec times[2] = {newest.modified, newest.modified};
    (void)futimens(fd, times);
    close(fd);
}

int clean_up_recovery_files(std::time_t now, const std::string& spare) {
    std::vector<RecoveryFile> files = list_recovery_files();
    // With 30 days kept, this is now minus 2592000 seconds.
    const std::time_t oldest_kept = now - static_cast<std::time_t>(RECOVERY_DAYS_KEPT) * 24 * 60 * 60;
    int removed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The list is newest first, so index 20 and above are the files beyond the count limit.
        // The spare file is skipped even then, and only successful unlinks are counted.
        bool too_many = i >= static_cast<std::size_t>(RECOVERY_FILES_KEPT);
        bool too_old = files[i].modified.tv_sec < oldest_kept;
        if ((too_many || too_old) && files[i].path != spare && unlink(files[i].path.c_str()) == 0) ++removed;
    }
    return removed;
}

// Reads lines until the window lines that start with "%". Inside a section headed "=r" or "=R",
// the line after the first ":r" marker is the rule text.
std::string first_rule_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool in_rules = false, next_is_rule = false;
    while (std::getline(in, line)) {
        // Strips the CR of a CRLF line end so markers and the rule text compare as written.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (next_is_rule) return line;
        if (line.rfind("%", 0) == 0) break;
        if (line.size() >= 2 && line[0] == '=') in_rules = line[1] == 'r' || line[1] == 'R';
        else if (in_rules && (line.rfind(":r", 0) == 0 || line.rfind(":R", 0) == 0)) next_is_rule = true;
    }
    return "";
}
