// Case-insensitive resolution of host paths.
#include "platform/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/chars.h"
#include "platform/cp437.h"

namespace {

// lstat rather than stat, so a dangling symbolic link still counts as existing and keeps its name.
bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The one entry of `directory` equal to `part` ignoring case, or `part`.
std::string match_in(const std::string& directory, const std::string& part) {
    // An empty directory means the current one. An unreadable directory, no match, or two matches
    // (such as "a.qv" and "A.QV" for "A.Qv") all leave the part as given.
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

}  // namespace

int same_name_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (to_upper(*a) != to_upper(*b)) return 0;
    // Names are equal only when both end together, so "AB" against "ABC" gives 0.
    return *a == *b;
}

std::string host_path(const char* name) {
    std::string input = cp437_to_utf8(reinterpret_cast<const uint8_t*>(name), static_cast<int>(std::char_traits<char>::length(name)));
    std::string resolved;
    std::size_t start = 0;
    if (!input.empty() && input[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // The <= also handles the part after the last slash. For "/data/model.qv": resolved starts as
    // "/", then becomes "/data/", then "/data/model.qv"; start then passes the size and the loop
    // ends.
    while (start <= input.size()) {
        std::size_t end = input.find('/', start);
        if (end == std::string::npos) end = input.size();
        std::string part = input.substr(start, end - start);
        bool pattern = part.find_first_of("*?") != std::string::npos;  // a search pattern is matched later
        if (!part.empty() && part != "." && part != ".." && !pattern) {
            std::string candidate = resolved + part;
            // Only a part missing as written is looked up, inside the directory already resolved,
            // so each level builds on the real name found above it.
            if (!exists(candidate)) part = match_in(resolved, part);
        }
        resolved += part;
        if (end < input.size()) resolved += '/';
        start = end + 1;
    }
    return resolved;
}
