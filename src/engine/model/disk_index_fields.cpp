// What the disk index shows of a directory entry.
//
// Each row is a file or a directory found by a directory search: its
// selection number (or "D" for a directory), its path, its date and time as
// the old system kept them (date in the high word, time in the low word) and
// its size. The title names the storage command the listing serves.
#include <cstdio>

#include "engine/core/messages.h"
#include "engine/model/field_ops.h"
#include "engine/model/field_text.h"

unsigned char disk_index_command = '+';

namespace {

DiskIndexRow* as_entry(void* row) { return static_cast<DiskIndexRow*>(row); }

bool is_directory(const DiskIndexRow* entry) { return entry->selection == 'D'; }

const char* const disk_index_column_titles[] = {"Selection", "Filename", "Date/Time", "Size"};

}  // namespace

void draw_disk_selection(void* row, TextBuffer* text, int width) {
    DiskIndexRow* entry = as_entry(row);
    int start = text->length;
    if (is_directory(entry))
        append_message(text, 74);  // "Directory"
    else
        text_append_char(text, entry->selection ? entry->selection : ' ');
    fit_field(text, start, width);
}

void draw_disk_name(void* row, TextBuffer* text, int width) { draw_buffer(as_entry(row)->name, text, width); }

void draw_disk_date(void* row, TextBuffer* text, int width) {
    uint32_t stamp = as_entry(row)->dateTime;
    unsigned date = stamp >> 16;
    unsigned time = stamp & 0xFFFFu;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%2u-%02u-%02u %02u:%02u", (date >> 5) & 15u, date & 31u,
                  ((date >> 9) + 1980u) % 100u, time >> 11, (time >> 5) & 63u);
    int start = text->length;
    text_append(text, shown);
    fit_field(text, start, width);
}

void draw_disk_size(void* row, TextBuffer* text, int width) {
    DiskIndexRow* entry = as_entry(row);
    int start = text->length;
    if (!is_directory(entry)) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(entry->size));
        text_append(text, digits);
    }
    fit_field(text, start, width);
}

void disk_index_field_title(int isFormField, int index, TextBuffer* text) {
    if (!isFormField) append_field_title(disk_index_column_titles, 4, index, text);
}

void disk_index_draw_title(Sheet*, TextBuffer* text) {
    append_message(text, 86);  // "STORAGE: "
    switch (disk_index_command) {
        case '+': append_message(text, 79); break;  // "Load "
        case '/': append_message(text, 78); break;  // "Save "
        case '0': append_message(text, 80); break;  // "Delete "
        default: break;
    }
}
