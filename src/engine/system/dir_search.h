// Directory searches: the disk index's listing of files and subdirectories.
//
// Only one search is open in the whole program. It lists the directory of
// the pattern once, sorted by name; hidden entries (names beginning with
// ".", except "." and "..") are never delivered, and "." and ".." are
// delivered as directories as the old system did.
#pragma once

#include <cstdint>

// 0 when no search is open, else one more than the entries delivered.
extern int16_t search_state;

// Opens the search if none is open: returns 1, else 0.
int search_begin();
// The next entry matching `pattern` (UTF-8 host path of the directory part
// plus the name pattern), plain files in `directories` 0, subdirectories in
// 1. Writes the entry's name (code page 437, no directory) into `out` with
// room for `room` bytes and returns its length, 0 when none is left, or -1
// when the directory cannot be read.
int search_next(const char* pattern, int directories, uint8_t* out, int room);
void search_end();

// The last entry found: its date and time words and its size.
struct EntryDateSize {
    uint16_t date;
    uint16_t time;
    uint32_t size;
};
EntryDateSize entry_date_size();
