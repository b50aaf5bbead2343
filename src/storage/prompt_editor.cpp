// The prompt-line editor: the line editor of the fields, placed right of a
// prompt on row 1.
#include "storage/prompt_editor.h"

#include "core/text_show.h"
#include "platform/attributes.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "shell/command_keys.h"

namespace {

constexpr int PROMPT_ROW = 1;
constexpr int SCREEN_WIDTH = 80;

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

// These are the keys that, once a new text has been typed, end the edit with result 1 and are left
// unconsumed for the caller to act on.
bool is_movement(int special) {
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
    // TAB and BACKTAB always report success, even when the cursor cannot move, so they never beep.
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
        // This moves to the next multiple of 8 and clamps to the text's end; with length 20,
        // cursor 5 goes to 8, cursor 8 goes to 16, and cursor 17 goes to 20.
        cursor = (cursor / 8 + 1) * 8;
        if (cursor > length) cursor = length;
        return true;
    case SPECIAL_BACKTAB:
        // This moves to the previous multiple of 8 strictly before the cursor; cursor 9 goes to 8,
        // cursor 8 goes to 0, and cursor 0 stays at 0.
        cursor = cursor > 0 ? (cursor - 1) / 8 * 8 : 0;
        return true;
    default:
        return false;
    }
}

// Keeps the cursor inside the visible part of the text.
int scroll(int first, int cursor, int width, int capacity) {
    // If the cursor is visible, the window stays put. If the cursor is one step outside either
    // edge, the window slides by one. Otherwise the window centres on the cursor, clamped so that
    // position `capacity` (just after a full text) can still be shown. For example, cursor 50 with
    // width 40 gives start 30; with capacity 60 the limit is 21, so the window starts at 21 and
    // shows positions 21 to 60.
    if (cursor >= first && cursor < first + width) return first;
    if (cursor == first - 1) return first - 1;
    if (cursor == first + width) return first + 1;
    int start = cursor - width / 2;
    if (start < 0) start = 0;
    int limit = capacity - width + 1;
    if (limit < 0) limit = 0;
    return start < limit ? start : limit;
}

void show_prompt(const TextBuffer* prompt, int column) {
    text_show_field(0, PROMPT_ROW, column, prompt, 0, -1, attr_message);
}

}  // namespace

int prompt_line_edit(const TextBuffer* prompt, TextBuffer* text) {
    // The input starts one column after the prompt and is clamped to column 79, so the field is
    // always at least one column wide; a prompt of length 10 gives column 11 and width 69.
    int column = prompt->length + 1;
    if (column > SCREEN_WIDTH - 1) column = SCREEN_WIDTH - 1;
    int width = SCREEN_WIDTH - column;
    // The offered text, with the cursor after it while the first key is awaited.
    bool edit_mode = true;
    // The cursor first sits after the whole offered text, so the first key decides whether that
    // text is kept, edited or replaced.
    int cursor = text->length;
    int first = scroll(0, cursor, width, text->capacity);
    show_prompt(prompt, column);
    text_show_field(column, PROMPT_ROW, width, text, first, cursor - first, attr_input);
    place_cursor();
    // The character is not consumed here, so the loop below reads it again and inserts it as the
    // first character of the new text. Any special key other than Enter and Cancel also stays
    // pending, with edit mode on and the text kept.
    if (read_command_key() == 0) {
        edit_mode = false;  // a character starts a new text
        text_clear(text);
        cursor = 0;
    } else if (current_special() == SPECIAL_ENTER) {
        consume_key();
        hide_cursor();
        return 1;
    } else if (current_special() == SPECIAL_CANCEL) {
        consume_key();
        beep();
        hide_cursor();
        return 0;
    }

    // Recomputed because the cursor may have just been reset to 0 for a new text.
    first = scroll(0, cursor, width, text->capacity);
    for (;;) {
        show_prompt(prompt, column);
        text_show_field(column, PROMPT_ROW, width, text, first, cursor - first, attr_input);
        place_cursor();
        if (read_command_key() == 0) {
            consume_key();
            // When the insert is refused, the cursor stays where it is and only a beep is given.
            if (text_insert_at(text, cursor, current_char()))
                ++cursor;
            else
                beep();
        } else {
            int special = current_special();
            if (special == SPECIAL_ENTER) {
                consume_key();
                break;
            }
            if (special == SPECIAL_CANCEL) {
                consume_key();
                beep();
                hide_cursor();
                return 0;
            }
            // The break happens before consume_key, so the movement key stays pending and the
            // function returns 1 with the typed text.
            if (is_movement(special) && !edit_mode) break;  // the key then acts on the sheet
            consume_key();
            if (special == SPECIAL_EDIT) {
                // The edit key switches to editing in place at the text's end, so movement keys
                // then move within the text instead of ending the edit.
                edit_mode = true;
                cursor = text->length;
            } else if (special == SPECIAL_BACKSPACE) {
                if (cursor > 0) {
                    // text_delete_before at the cursor removes the character left of it; DEL below
                    // passes cursor + 1 to remove the character under the cursor, which therefore
                    // does not move.
                    text_delete_before(text, cursor);
                    --cursor;
                }
            } else if (special == SPECIAL_DEL) {
                if (cursor < text->length) text_delete_before(text, cursor + 1);
            } else if (!move_in_text(special, cursor, text->length)) {
                beep();
            }
        }
        // Scrolling starts from the previous window, so small cursor moves slide it by one column
        // instead of re-centring.
        first = scroll(first, cursor, width, text->capacity);
    }
    hide_cursor();
    return 1;
}
