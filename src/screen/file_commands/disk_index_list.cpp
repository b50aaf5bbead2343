// The disk index's listings and its selection list.
//
// A listing is an unlettered sheet of the disk-index class whose rows are
// DiskIndexRows: first the files a directory search finds for the pattern,
// then the subdirectories (selection character "D"; the directory itself
// and its parent are left out), at most as many entries as a sheet holds
// (32; with large models on, a sheet grows and lists them all). The
// selection list holds copies of the names chosen under the numbers
// 1 to 9; a listing shows the number of every file whose name is selected.
#include "engine/system/break_flag.h"
#include "engine/system/dir_search.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "engine/system/text_files.h"
#include "screen/file_commands/disk_index.h"

namespace {

constexpr int MSG_NO_FILES = 49;
constexpr int MSG_NO_MEMORY = 73;
constexpr int MSG_FIELD_RESERVED = 58;
constexpr int MSG_DUPLICATE = 76;
constexpr int MSG_SAVE_PROMPT = 81;
constexpr int MSG_SELECT_PROMPT = 82;
constexpr int NAME_BYTES = 80;

TextBuffer* selection[SELECTION_SLOTS];

// The slot (0-8) holding the name, or -1.
int slot_of(const TextBuffer* name) {
    for (int slot = 0; slot < SELECTION_SLOTS; ++slot)
        if (selection[slot] && text_compare(selection[slot], name) == 0) return slot;
    return -1;
}

void empty_slot(int slot) {
    text_free(selection[slot]);
    selection[slot] = nullptr;
}

void free_entry(DiskIndexRow* entry) {
    if (!entry) return;
    text_free(entry->name);
    release(entry);
}

// "./" or "../" at the end of a directory entry: the directory itself and
// its parent, which the listing leaves out (a parent is reached by typing
// its name, "../", at the prompt).
bool is_dot_entry(const uint8_t* name, int length) {
    int end = length - 1;  // the "/" after the name
    int start = end;
    while (start > 0 && name[start - 1] != '/') --start;
    int dots = end - start;
    if (dots < 1 || dots > 2) return false;
    for (int i = start; i < end; ++i)
        if (name[i] != '.') return false;
    return true;
}

// Adds the entries of one search to the sheet. Returns 0, or 73 when an
// entry could not be made (the entries made so far stay).
int add_entries(Sheet* sheet, TextBuffer* pattern, int mode) {
    pattern->cursor = 0;
    if (!text_open_file(storage_file, pattern, 0, ACCESS_EXISTING, mode)) return 0;
    int result = 0;
    uint8_t found[NAME_BYTES];
    while (!break_pending()) {
        int length = file_read_line(storage_file, found, NAME_BYTES);
        if (length <= 0) break;
        if (mode == MODE_SEARCH_DIRECTORIES && is_dot_entry(found, length)) continue;
        int index = sheet_recount(sheet) + 1;
        if (index >= row_limit(sheet)) break;  // further entries are not listed
        auto* entry = alloc_record<DiskIndexRow>();
        TextBuffer* name = text_create(NAME_BYTES);
        if (!entry || !name) {
            release(entry);
            text_free(name);
            result = MSG_NO_MEMORY;
            break;
        }
        text_append_bytes(name, found, length);
        entry->name = name;
        EntryDateSize stamp = entry_date_size();
        entry->dateTime = (static_cast<uint32_t>(stamp.date) << 16) | stamp.time;
        entry->size = stamp.size;
        if (mode == MODE_SEARCH_DIRECTORIES) {
            entry->selection = 'D';
        } else {
            int slot = slot_of(name);
            entry->selection = static_cast<unsigned char>(slot >= 0 ? '1' + slot : ' ');
        }
        if (!sheet_set_row(sheet, entry, index)) {  // a sheet that could not grow
            release(entry);
            text_free(name);
            result = MSG_NO_MEMORY;
            break;
        }
    }
    file_close(storage_file);
    return result;
}

DiskIndexRow* as_entry(void* row) { return static_cast<DiskIndexRow*>(row); }

}  // namespace

int16_t directory_depth = 0;

int take_selected_name(TextBuffer* name) {
    for (int slot = 0; slot < SELECTION_SLOTS; ++slot) {
        if (!selection[slot]) continue;
        text_clear(name);
        text_append_buffer(name, selection[slot], -1);
        name->cursor = 0;
        empty_slot(slot);
        return 1;
    }
    return 0;
}

void forget_selection() {
    for (TextBuffer*& slot : selection) slot = nullptr;
}

void free_selection() {
    for (int slot = 0; slot < SELECTION_SLOTS; ++slot) empty_slot(slot);
}

Sheet* list_directory(TextBuffer* pattern, TextBuffer* directories, int* message) {
    *message = MSG_NO_MEMORY;
    RowArray* rows = make_row_array();
    Sheet* sheet = rows ? make_sheet(disk_index_class, nullptr, rows) : nullptr;
    if (!sheet) {
        release(rows);
        return nullptr;
    }
    sheet->subject = sheet;
    int result = add_entries(sheet, pattern, MODE_SEARCH_FILES);
    if (result == 0) result = add_entries(sheet, directories, MODE_SEARCH_DIRECTORIES);
    if (result == 0 && break_pending()) {
        take_break();
        result = -1;
    }
    if (result == 0 && sheet_recount(sheet) < 0) result = MSG_NO_FILES;
    if (result != 0) {
        free_listing(sheet);
        *message = result < 0 ? 0 : result;
        return nullptr;
    }
    *message = 0;
    return sheet;
}

void free_listing(Sheet* sheet) {
    if (!sheet) return;
    int last = sheet_recount(sheet);
    for (int index = 0; index <= last; ++index) free_entry(as_entry(sheet_get_row(sheet, index)));
    release(sheet->rows);
    sheet->rows = nullptr;
    free_sheet(sheet);
}

void refresh_selection_marks(Sheet* sheet) {
    int last = sheet_recount(sheet);
    for (int index = 0; index <= last; ++index) {
        DiskIndexRow* entry = as_entry(sheet_get_row(sheet, index));
        if (!entry || entry->selection == 'D') continue;
        int slot = slot_of(entry->name);
        entry->selection = static_cast<unsigned char>(slot >= 0 ? '1' + slot : ' ');
    }
}

int choose_entry(DiskIndexRow* entry) {
    for (TextBuffer* slot : selection)
        if (slot) return 0;
    TextBuffer* copy = text_copy(entry->name);
    if (!copy) return MSG_NO_MEMORY;
    selection[0] = copy;
    entry->selection = '1';
    return 0;
}

int accept_disk_selection(TextBuffer* text, void* row) {
    DiskIndexRow* entry = as_entry(row);
    if (entry->selection == 'D') return MSG_FIELD_RESERVED;
    if (disk_index_command == '/') return MSG_SAVE_PROMPT;
    int key = text->length > 0 ? text->data[0] : ' ';
    if (key == '0') {
        int slot = slot_of(entry->name);
        if (slot >= 0) empty_slot(slot);
        entry->selection = ' ';
        return 0;
    }
    if (key < '1' || key > '9') return MSG_SELECT_PROMPT;
    int slot = key - '1';
    if (selection[slot]) return MSG_DUPLICATE;
    TextBuffer* copy = text_copy(entry->name);
    if (!copy) return MSG_NO_MEMORY;
    int old = slot_of(entry->name);
    if (old >= 0) empty_slot(old);
    selection[slot] = copy;
    entry->selection = static_cast<unsigned char>(key);
    return 0;
}
