// The single-keystroke editor, the line editor and the edit loop around them.
#include "sheets/field_editor.h"

#include "core/format.h"
#include "core/text_show.h"
#include "platform/attributes.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "shell/command_keys.h"
#include "shell/message_line.h"
#include "shell/status_line.h"
#include "sheets/field_accept.h"
#include "sheets/sheet.h"
#include "sheets/window.h"

namespace {

// Size of the edit and kept buffers, and the end that scroll clamps a start against.
constexpr int EDIT_CAPACITY = 200;
constexpr int MSG_FIELD_RESERVED = 58;

// Special codes (KeyCode minus 256) the editor acts on.
enum : int {
    SPECIAL_CANCEL = 1,
    SPECIAL_ENTER = 2,
    SPECIAL_BACKSPACE = 3,
    SPECIAL_LEFT = 4,
    SPECIAL_RIGHT = 5,
    SPECIAL_DOWN = 6,
    SPECIAL_UP = 7,
    SPECIAL_HOME = 12,
    SPECIAL_END = 13,
    SPECIAL_EDIT = 14,
    SPECIAL_PGUP = 17,
    SPECIAL_PGDN = 18,
    SPECIAL_TAB = 19,
    SPECIAL_BACKTAB = 20,
    SPECIAL_DEL = 21,
};

TextBuffer* edit_buffer = nullptr;   // the text being edited
TextBuffer* kept_text = nullptr;     // the text as typed, for the retry after an error
TextBuffer* prompt_buffer = nullptr; // line 1 while editing

enum EditorResult { EDIT_ACCEPTED, EDIT_CANCELLED };

struct EditPlace {
    int column;
    int line;
    int width;
};

void show_prompt(bool edit_mode, int message) {
    text_clear(prompt_buffer);
    if (edit_mode) text_append(prompt_buffer, "(Edit) ");
    if (message) append_edit_message(prompt_buffer, message);
    show_line(prompt_buffer, message ? attr_error : attr_message);
}

// A plain character (read_command_key gives 0) becomes the whole text and is accepted; any command
// key is consumed and cancels, though only the cancel key beeps.
EditorResult run_single_key_editor(bool edit_mode) {
    show_prompt(edit_mode, 0);
    int kind = read_command_key();
    if (kind == 0) {
        text_set_char(edit_buffer, current_char());
        consume_key();
        return EDIT_ACCEPTED;
    }
    consume_key();
    if (current_special() == SPECIAL_CANCEL) beep();
    return EDIT_CANCELLED;
}

// Keeps the cursor inside the visible window of the field.
int scroll(int first, int cursor, int width) {
    if (cursor >= first && cursor < first + width) return first;
    if (cursor == first - 1) return first - 1;
    if (cursor == first + width) return first + 1;
    int start = cursor - width / 2;
    if (start < 0) start = 0;
    int limit = EDIT_CAPACITY - width + 1;
    return start < limit ? start : limit;
}

bool is_sheet_movement(int special) {
    switch (special) {
    case SPECIAL_LEFT: case SPECIAL_RIGHT: case SPECIAL_UP: case SPECIAL_DOWN:
    case SPECIAL_HOME: case SPECIAL_END: case SPECIAL_PGUP: case SPECIAL_PGDN:
    case SPECIAL_TAB: case SPECIAL_BACKTAB:
        return true;
    default:
        return false;
    }
}

// Moves the cursor in edit mode; false when the key only beeps.
bool move_in_text(int special, int& cursor, int length) {
    switch (special) {
    case SPECIAL_LEFT:
        if (cursor == 0) return false;
        --cursor;
        return true;
    case SPECIAL_RIGHT:
        if (cursor >= length) return false;
        ++cursor;
        return true;
    case SPECIAL_UP: case SPECIAL_HOME: case SPECIAL_PGUP:
        cursor = 0;
        return true;
    case SPECIAL_DOWN: case SPECIAL_END: case SPECIAL_PGDN:
        cursor = length;
        return true;
    case SPECIAL_TAB:
        cursor = (cursor / 8 + 1) * 8;
        if (cursor > length) cursor = length;
        return true;
    case SPECIAL_BACKTAB:
        cursor = cursor > 0 ? (cursor - 1) / 8 * 8 : 0;
        return true;
    default:
        return false;
    }
}

// Redraws the prompt and the visible part of the field before every key. Only Enter, the cancel
// key and, outside edit mode, a sheet movement key end the loop; a switch to edit mode reaches the
// caller through edit_mode.
EditorResult run_line_editor(const EditPlace& place, bool& edit_mode, int message) {
    int cursor = edit_buffer->cursor;
    int first = scroll(0, cursor, place.width);
    for (;;) {
        show_prompt(edit_mode, message);
        text_show_field(place.column, place.line, place.width, edit_buffer, first, cursor - first, attr_input);
        place_cursor();
        if (read_command_key() == 0) {
            consume_key();
            if (text_insert_at(edit_buffer, cursor, current_char()))
                ++cursor;
            else
                beep();
        } else {
            int special = current_special();
            if (special == SPECIAL_ENTER) {
                consume_key();
                return EDIT_ACCEPTED;
            }
            if (special == SPECIAL_CANCEL) {
                consume_key();
                beep();
                return EDIT_CANCELLED;
            }
            if (is_sheet_movement(special) && !edit_mode) return EDIT_ACCEPTED;  // the key then moves on the sheet
            // Every key still here is consumed; the movement key above is left unconsumed so it is
            // read again as a sheet key.
            consume_key();
            if (special == SPECIAL_EDIT) {
                edit_mode = true;
                cursor = edit_buffer->length;
            } else if (special == SPECIAL_BACKSPACE) {
                if (cursor > 0) {
                    text_delete_before(edit_buffer, cursor);
                    --cursor;
                }
            } else if (special == SPECIAL_DEL) {
                // Deleting the character before cursor+1 removes the one under the cursor, which
                // stays put; at the end of the text nothing happens and nothing beeps.
                if (cursor < edit_buffer->length) text_delete_before(edit_buffer, cursor + 1);
            } else if (!move_in_text(special, cursor, edit_buffer->length)) {
                beep();
            }
        }
        first = scroll(first, cursor, place.width);
    }
}

void redraw_field_line() {
    hide_cursor();
    draw_line(current_view, cursor_screen_line(current_view) - current_view->top);
}

// Draws the field's present content with full_precision forced to 1, so numbers come in full, then
// restores it; with no object in the row the text stays empty.
void load_field_content(FieldDescriptor* field) {
    text_clear(edit_buffer);
    void* object = current_row_object();
    if (!object) return;
    int16_t saved = full_precision;
    full_precision = 1;
    field->draw(object, edit_buffer, -1);
    full_precision = saved;
    edit_buffer->cursor = 0;
}

}  // namespace

// Nonzero only when all three buffers exist and field_accept_init succeeds.
int field_editor_init() {
    edit_buffer = text_create(EDIT_CAPACITY);
    kept_text = text_create(EDIT_CAPACITY);
    prompt_buffer = text_create(80);
    return edit_buffer && kept_text && prompt_buffer && field_accept_init();
}

namespace {

// The edit loop: runs the editor on the current field until its text is
// accepted or the edit is cancelled. `message` is the refusal of a previous
// attempt (0 for none), shown after "(Edit) ".
void edit_until_done(FieldDescriptor* field, bool edit_mode, int message) {
    // Field kinds up to 3 take a single keystroke in a place one column wide; the place is fixed
    // once, from the cursor, for every retry.
    bool single_key = field->kind <= 3;
    EditPlace place{cursor_column_start(current_view), cursor_screen_line(current_view),
                    single_key ? 1 : cursor_width(current_view)};
    hide_highlight();
    for (;;) {
        EditorResult outcome = single_key ? run_single_key_editor(edit_mode) : run_line_editor(place, edit_mode, message);
        if (outcome == EDIT_CANCELLED) {
            redraw_field_line();
            return;
        }
        // The text as typed is kept before accept_text gets edit_buffer, so that a refused text
        // can be offered again exactly.
        text_clear(kept_text);
        text_append_buffer(kept_text, edit_buffer, 0);
        edit_buffer->cursor = 0;
        int result = accept_text(edit_buffer);
        redraw_field_line();
        if (result == 0) return;
        // No retry when editing is to stop or the field takes one key: the status line is painted
        // and the refusal shown as an error.
        if (stop_editing || single_key) {
            paint_status_line();
            show_edit_error(result);
            return;
        }
        // Otherwise the refused text comes back in edit mode with its message, cursor at the
        // start.
        beep();
        edit_mode = true;
        message = result;
        text_clear(edit_buffer);
        text_append_buffer(edit_buffer, kept_text, 0);
        edit_buffer->cursor = 0;
    }
}

}  // namespace

// Creates the buffers on first use; stops when require_subject returns nonzero or the field has no
// accept. Edit mode on a line field starts from the present content, anything else from an empty
// text.
void start_edit(int edit_mode_flag) {
    if (!edit_buffer && !field_editor_init()) {
        report_out_of_memory();
        return;
    }
    if (require_subject()) return;
    FieldDescriptor* field = current_field();
    if (!field || !field->accept) {
        show_error_message(MSG_FIELD_RESERVED);
        return;
    }
    bool edit_mode = edit_mode_flag != 0;
    if (edit_mode && field->kind > 3)
        load_field_content(field);
    else
        text_clear(edit_buffer);
    edit_until_done(field, edit_mode, 0);
}

// Reopens a refused text in edit mode with its message; unlike start_edit it does not call
// require_subject.
void edit_refused_text(const TextBuffer* text, int message) {
    if (!edit_buffer && !field_editor_init()) {
        report_out_of_memory();
        return;
    }
    FieldDescriptor* field = current_field();
    if (!field || !field->accept) {
        show_error_message(MSG_FIELD_RESERVED);
        return;
    }
    text_clear(edit_buffer);
    text_append_buffer(edit_buffer, text, 0);
    edit_buffer->cursor = 0;
    edit_until_done(field, true, message);
}
