// The line editor's keys, horizontal scrolling and cursor movement.
#include "screen/editing/line_editor.h"

#include "screen/shell/command_keys.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/terminal/text_show.h"

bool line_escape_cancels = false;

// The window is kept while the cursor is inside it. With width 10 and first 5, cursor 4 gives 4
// and cursor 15 gives 6. A bigger jump centres the cursor, and the start is capped at
// capacity-width+1 so the slot after a full text stays visible: capacity 200, width 10, cursor 199
// gives min(194, 191) = 191.
int line_scroll(int first, int cursor, int width, int capacity) {
    if (cursor >= first && cursor < first + width) return first;
    if (cursor == first - 1) return first - 1;
    if (cursor == first + width) return first + 1;
    int start = cursor - width / 2;
    if (start < 0) start = 0;
    int limit = capacity - width + 1;
    if (limit < 0) limit = 0;
    return start < limit ? start : limit;
}

namespace {

// Characters no text may hold: a line feed or carriage return would split
// the line in a model file, and Ctrl-Z ends a text file where it stands.
bool breaks_a_line(int character) { return character == '\n' || character == '\r' || character == 0x1A; }

// These are the keys that, in typing mode, end the edit without being consumed. move_in_text gives
// all of them a meaning in edit mode.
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
        // Tab goes to the next multiple of 8 and stops at the end of the text: 5 gives 8, 8 gives
        // 16. Backtab goes to the previous multiple: 9 gives 8, 8 gives 0, 0 stays 0. Neither key
        // beeps.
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

}  // namespace

LineEditResult edit_line(TextBuffer* text, int cursor, const LinePlace& place, bool& edit_mode,
                         PromptPainter paint_prompt, void* context) {
    // This starts from window 0, so a cursor loaded at the end of a long text scrolls or centres
    // it before the first draw.
    int first = line_scroll(0, cursor, place.width, text->capacity);
    for (;;) {
        if (paint_prompt) paint_prompt(edit_mode, context);
        text_show_field(place.column, place.line, place.width, text, first, cursor - first, attr_input);
        place_cursor();
        // A zero means a plain character is pending rather than a command key.
        if (read_command_key() == 0) {
            consume_key();
            // The cursor advances only when the insert succeeds. text_insert_at fails when the
            // text is full.
            if (!breaks_a_line(current_char()) && text_insert_at(text, cursor, current_char()))
                ++cursor;
            else
                beep();
        } else {
            int special = current_special();
            if (special == SPECIAL_ENTER) {
                consume_key();
                return LINE_ACCEPTED;
            }
            if (special == SPECIAL_CANCEL) {
                consume_key();
                beep();
                return LINE_CANCELLED;
            }
            if (special == SPECIAL_ESC && line_escape_cancels) {
                consume_key();
                return LINE_CANCELLED;
            }
            if (is_sheet_movement(special) && !edit_mode) return LINE_ACCEPTED;  // the key then acts on the sheet
            consume_key();
            // Switching to edit mode puts the cursor at the end, keeping the text already typed.
            if (special == SPECIAL_EDIT) {
                edit_mode = true;
                cursor = text->length;
            } else if (special == SPECIAL_BACKSPACE) {
                if (cursor > 0) {
                    // text_delete_before removes the character before the given index. Backspace
                    // passes the cursor and Del passes cursor+1, and each key does nothing at its
                    // end of the text.
                    text_delete_before(text, cursor);
                    --cursor;
                }
            } else if (special == SPECIAL_DEL) {
                if (cursor < text->length) text_delete_before(text, cursor + 1);
            } else if (!move_in_text(special, cursor, text->length)) {
                beep();
            }
        }
        // The window is recomputed after each key so the next redraw shows the cursor.
        first = line_scroll(first, cursor, place.width, text->capacity);
    }
}
