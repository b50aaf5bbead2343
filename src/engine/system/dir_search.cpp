// Directory searches over the host's directories.
//
// The first call after search_begin reads the whole directory of the
// pattern, keeps the matching entries of the kind asked for, sorted by name
// ignoring case, and later calls hand them out one by one.
#include "engine/system/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/system/chars.h"
#include "engine/system/cp437.h"
#include "engine/system/dates.h"
#include "engine/system/file_names.h"

// Value 1 means open but not yet listed; search_next lists the directory only on that value, then
// counts up with each entry delivered.
int16_t search_state = 0;

namespace {

struct Entry {
    std::string name;  // code page 437
    EntryDateSize stamp;
};

std::vector<Entry> entries;
EntryDateSize last_found{};

// Only dot names other than "." and ".." are dropped, so those two reach the pattern match and,
// being directories, can be delivered in directory searches.
bool hidden(const char* name) {
    return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Bytes are compared after to_upper, and a name that is a prefix of the other sorts first. Names
// equal ignoring case and of equal length fall back to a plain byte compare, so "ABC" comes before
// "abc" and the order stays strict for std::sort.
bool name_before(const Entry& a, const Entry& b) {
    std::size_t n = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = to_upper(static_cast<unsigned char>(a.name[i])), y = to_upper(static_cast<unsigned char>(b.name[i]));
        if (x != y) return x < y;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

// Reads the directory of `pattern`; false when it cannot be read.
bool list_directory(const char* pattern, int directories) {
    entries.clear();
    const char* slash = std::strrchr(pattern, '/');
    // The directory part keeps its trailing "/", so directory + d_name is a usable path; an empty
    // part means the current directory.
    std::string directory = slash ? std::string(pattern, static_cast<std::size_t>(slash - pattern + 1)) : "";
    std::string name_pattern = utf8_to_cp437(slash ? slash + 1 : pattern);
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    while (dirent* found = readdir(dir)) {
        if (hidden(found->d_name)) continue;
        std::string name = utf8_to_cp437(found->d_name);
        if (!wildcard_match(name_pattern.c_str(), name.c_str())) continue;
        struct stat info {};
        // stat follows symbolic links, so a link is listed as what it points to; entries that
        // vanish or cannot be examined are skipped.
        if (stat((directory + found->d_name).c_str(), &info) != 0) continue;
        bool is_directory = S_ISDIR(info.st_mode);
        // Kind 0 keeps regular files only (devices and FIFOs are left out); any other value keeps
        // directories only.
        if (directories ? !is_directory : !S_ISREG(info.st_mode)) continue;
        Entry entry{name, {}};
        dos_date_time(info.st_mtime, &entry.stamp.date, &entry.stamp.time);
        entry.stamp.size = is_directory ? 0 : static_cast<uint32_t>(info.st_size);
        entries.push_back(entry);
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), name_before);
    return true;
}

}  // namespace

int search_begin() {
    // A second search_begin while one is open leaves that search untouched and fails.
    if (search_state) return 0;
    search_state = 1;
    return 1;
}

int search_next(const char* pattern, int directories, uint8_t* out, int room) {
    if (!search_state) return 0;
    // Later calls skip the listing, so their pattern and kind are not used; the list from the
    // first call is handed out.
    if (search_state == 1 && !list_directory(pattern, directories)) return -1;
    // State 1 gives entry 0; after it is delivered the state is 2 and the next call gives entry 1.
    std::size_t index = static_cast<std::size_t>(search_state - 1);
    if (index >= entries.size()) return 0;
    ++search_state;
    const Entry& entry = entries[index];
    last_found = entry.stamp;
    int length = static_cast<int>(entry.name.size());
    // A name longer than `room` is cut to `room` bytes; no terminator is written.
    if (length > room) length = room;
    std::memcpy(out, entry.name.data(), static_cast<std::size_t>(length));
    return length;
}

void search_end() {
    search_state = 0;
    entries.clear();
}

// The stamp of the last delivered entry, which stays after search_end clears the list.
EntryDateSize entry_date_size() { return last_found; }
