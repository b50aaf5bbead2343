// Case-insensitive resolution of host paths, and the directories the
// running program is found in.
#include "engine/system/host_paths.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/system/chars.h"
#include "engine/system/cp437.h"

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The one entry of `directory` equal to `part` ignoring case, or `part`.
std::string match_in(const std::string& directory, const std::string& part) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return part;
    std::string found;
    int matches = 0;
    while (dirent* entry = readdir(dir)) {
        if (same_name_ignoring_case(entry->d_name, part.c_str())) {
            found = entry->d_name;
            ++matches;
        }
    }
    closedir(dir);
    return matches == 1 ? found : part;
}

// One part of a path as the host has it: as written when it exists (or is
// ".", "..", empty or a search pattern), else its one case-insensitive match.
std::string resolve_part(const std::string& directory, const std::string& part) {
    bool pattern = part.find_first_of("*?") != std::string::npos;  // a search pattern is matched later
    if (part.empty() || part == "." || part == ".." || pattern) return part;
    if (exists(directory + part)) return part;
    return match_in(directory, part);
}

std::string read_program_directory() {
    char target[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    if (length <= 0) return "";
    return directory_of(std::string(target, static_cast<std::size_t>(length)));
}

const std::string& cached_program_directory() {
    static const std::string directory = read_program_directory();
    return directory;
}

}  // namespace

int same_name_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (to_upper(*a) != to_upper(*b)) return 0;
    return *a == *b;
}

std::string host_path(const char* name) {
    std::string input = cp437_to_utf8(reinterpret_cast<const uint8_t*>(name), static_cast<int>(std::char_traits<char>::length(name)));
    // The resolved path grows part by part; an absolute path keeps its root.
    bool absolute = !input.empty() && input.front() == '/';
    std::string resolved(absolute ? 1 : 0, '/');
    std::size_t start = absolute ? 1 : 0;
    while (start <= input.size()) {
        std::size_t end = input.find('/', start);
        if (end == std::string::npos) end = input.size();
        resolved += resolve_part(resolved, input.substr(start, end - start));
        if (end < input.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}

std::string directory_of(const std::string& executable) {
    std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : executable.substr(0, slash);
}

std::string data_directory_beside(const std::string& directory) {
    if (directory.empty()) return "";
    return (directory == "/" ? "" : directory) + "/../share/zavrin";
}

const char* program_directory() { return cached_program_directory().c_str(); }

const char* installed_data_directory() {
    static const std::string directory = data_directory_beside(cached_program_directory());
    return directory.c_str();
}
