// Directory searches (being built).
#include "platform/dir_search.h"

int16_t search_state = 0;

// Only one search at a time: returns 1 and marks it open, or 0 while one already is.
int search_begin() {
    if (search_state) return 0;
    search_state = 1;
    return 1;
}
int search_next(const char*, int, uint8_t*, int) { return 0; }
void search_end() { search_state = 0; }
EntryDateSize entry_date_size() { return {}; }
