// Showing the disk index and its browse loop.
//
// The listing takes the whole sheet area in a view of its own; the windows
// behind it stay as they were and come back when the index ends. Each
// subdirectory entered gets a listing and a view pushed over the one above;
// "<" pops back to it.
#include "screen/file_commands/disk_index.h"

#include "engine/model/field_accept.h"
#include "engine/system/file_names.h"
#include "engine/system/memory.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/jump.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_NO_FILES = 49;
constexpr int MSG_NO_MEMORY = 73;
constexpr int MSG_NONE_SELECTED = 75;
constexpr int MSG_TOO_DEEP = 77;
constexpr int MSG_SAVE_PROMPT = 81;
constexpr int MSG_SELECT_PROMPT = 82;
constexpr int PATTERN_BYTES = 80;
constexpr int GO_ON = -3;    // the loop goes on
constexpr int LEVEL_UP = -2;  // "<" at a subdirectory level

// Length of the directory part of a path: up to and including its last "/".
int directory_length(const TextBuffer* path) {
    for (int i = path->length; i > 0; --i)
        if (path->data[i - 1] == '/') return i;
    return 0;
}

// The two search patterns for a directory: its files with the default
// extension, and every subdirectory.
bool make_patterns(const TextBuffer* directory, int length, int extension, TextBuffer** files,
                   TextBuffer** directories) {
    *files = text_create(PATTERN_BYTES);
    *directories = text_create(PATTERN_BYTES);
    if (!*files || !*directories) {
        text_free(*files);
        text_free(*directories);
        return false;
    }
    text_append_bytes(*files, directory->data, length);
    text_append_char(*files, '*');
    text_add_extension(*files, extension);
    text_append_bytes(*directories, directory->data, length);
    text_append_char(*directories, '*');
    text_add_extension(*directories, EXT_ANY);
    return true;
}

DiskIndexRow* cursor_entry(const SheetView* view) {
    return static_cast<DiskIndexRow*>(sheet_get_row(view->sheet, view->row));
}

void put_cursor(SheetView* view, int row) {
    view->row = row < 0 ? 0 : row;
    if (!cursor_on_screen(view)) lay_out(view);
    refresh_view(view);
}

void move_key(SheetView* view, int key) {
    int last = sheet_recount(view->sheet);
    switch (key) {
    case KEY_UP:
    case KEY_HOME:
    case KEY_PGUP: move_view_cursor(view, key); break;
    case KEY_DOWN:
        if (view->row >= last)
            beep();
        else
            move_view_cursor(view, key);
        break;
    case KEY_PGDN:
        if (last + 5 >= view->row + view->height) {
            move_view_cursor(view, key);
            if (view->row > last) put_cursor(view, last);  // never below the last entry
        } else {
            put_cursor(view, last);
        }
        break;
    case KEY_END: put_cursor(view, last); break;
    case KEY_F7: jump_in_view(view); break;
    default: beep(); break;
    }
}

// A character typed on the listing: a one-keystroke edit of the field under
// the cursor (only the Selection column takes one).
void select_with_key(SheetView* view) {
    TextBuffer* text = text_create(2);
    if (!text) {
        consume_key();
        show_error_message(MSG_NO_MEMORY);
        return;
    }
    text_set_char(text, current_char());
    consume_key();
    int result = accept_text(text);
    text_free(text);
    draw_line(view, cursor_screen_line(view) - view->top);
    if (result != 0) {
        paint_status_line();
        show_edit_error(result);
    }
}

int finish(SheetView* view) {
    DiskIndexRow* entry = cursor_entry(view);
    if (entry && entry->selection != 'D') {
        if (choose_entry(entry) != 0) return MSG_NO_MEMORY;
        return -1;
    }
    free_selection();
    return MSG_NONE_SELECTED;
}

int browse(SheetView* view, int depth, int extension);

// ">": lists the directory under the cursor one level deeper.
int enter_directory(SheetView* view, int depth, int extension) {
    DiskIndexRow* entry = cursor_entry(view);
    if (!entry || entry->selection != 'D') {
        beep();
        return GO_ON;
    }
    if (depth >= MAX_DIRECTORY_LEVELS) {
        show_error_message(MSG_TOO_DEEP);
        return GO_ON;
    }
    TextBuffer* files = nullptr;
    TextBuffer* directories = nullptr;
    if (!make_patterns(entry->name, entry->name->length, extension, &files, &directories)) return MSG_NO_MEMORY;
    int message = 0;
    Sheet* sheet = list_directory(files, directories, &message);
    text_free(files);
    text_free(directories);
    if (!sheet) {
        if (message != MSG_NO_FILES) return message;  // a break (0) or no memory end the index
        show_error_message(MSG_NO_FILES);
        return GO_ON;
    }
    SheetView* deeper = make_view(SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    if (!deeper) {
        free_listing(sheet);
        return MSG_NO_MEMORY;
    }
    attach_view(deeper, sheet);
    deeper->below = view;
    current_view = deeper;
    directory_depth = static_cast<int16_t>(depth + 1);
    refresh_view(deeper);
    int result = browse(deeper, depth + 1, extension);
    current_view = view;
    directory_depth = static_cast<int16_t>(depth);
    release(deeper);
    free_listing(sheet);
    if (result != LEVEL_UP) return result;
    refresh_selection_marks(view->sheet);
    refresh_view(view);
    return GO_ON;
}

int browse(SheetView* view, int depth, int extension) {
    for (;;) {
        paint_status_line();
        place_cell_highlight();
        show_info_message(disk_index_command == '/' ? MSG_SAVE_PROMPT : MSG_SELECT_PROMPT);
        if (read_command_key() != 0) {
            int key = current_special() + 256;
            consume_key();
            if (key == KEY_CANCEL) {
                free_selection();
                return -1;
            }
            if (key == KEY_ENTER) return finish(view);
            move_key(view, key);
            continue;
        }
        int character = current_char();
        if (character == '<') {
            consume_key();
            if (depth > 1) return LEVEL_UP;
            beep();
        } else if (character == '>') {
            consume_key();
            int result = enter_directory(view, depth, extension);
            if (result != GO_ON) return result;
        } else {
            select_with_key(view);
        }
    }
}

}  // namespace

int open_disk_index(TextBuffer* pattern, int command, int extension) {
    disk_index_command = static_cast<unsigned char>(command);
    if (disk_index_class->columnCount > 0) disk_index_class->columns[0].accept = accept_disk_selection;
    forget_selection();
    TextBuffer* files = nullptr;
    TextBuffer* directories = nullptr;
    if (!make_patterns(pattern, directory_length(pattern), extension, &files, &directories)) return MSG_NO_MEMORY;
    // The files are listed by the pattern as given.
    text_clear(files);
    text_append_buffer(files, pattern, -1);
    int message = 0;
    Sheet* sheet = list_directory(files, directories, &message);
    text_free(files);
    text_free(directories);
    if (!sheet) return message;
    SheetView* view = make_view(SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    if (!view) {
        free_listing(sheet);
        return MSG_NO_MEMORY;
    }
    attach_view(view, sheet);
    SheetView* saved_current = current_view;
    SheetView* saved_other = other_view;
    current_view = view;
    other_view = nullptr;
    directory_depth = 1;
    repaint();
    int result = browse(view, 1, extension);
    current_view = saved_current;
    other_view = saved_other;
    directory_depth = 0;
    release(view);
    free_listing(sheet);
    repaint();
    return result;
}
