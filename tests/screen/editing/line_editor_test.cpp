// The line editor's keys, in edit mode and in typing mode, in a narrow
// field: for a start text and cursor and a sequence of keys, the text, the
// cursor, the first visible index, the beeps and how the edit ended.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/system/memory.h"
#include "screen/editing/line_editor.h"
#include "screen/shell/command_keys.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/screen_buffer.h"

namespace {

constexpr int EDIT_CAPACITY = 200;  // the field editor's buffer
constexpr LinePlace PLACE{10, 5, 6};

// How the edit ended, worked out in the test body from whether the empty-queue hook ran, from the
// result, and from key_pending. The values are characters so that a failed comparison prints a
// readable letter.
enum Ending : char {
    STILL_EDITING = 'W',  // the editor waits for the next key
    ACCEPTED = 'A',       // Enter
    ACCEPTED_KEY_KEPT = 'P',  // accepted; the key stays pending for the sheet
    CANCELLED = 'C',
};

// One table row. The editor starts on `start` with the cursor at `cursor` in the given mode, with
// every key in `keys` already queued. The remaining fields are the expected text, cursor, first
// visible index, beep count, ending and mode.
struct Case {
    const char* what;
    bool edit_mode;
    std::string start;
    int cursor;
    std::vector<KeyCode> keys;
    std::string text;
    int end_cursor;
    int first_visible;
    int beeps;
    Ending ending;
    bool end_edit_mode;
};

// Lets gtest print a failing parameter by its description instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Sixteen letters, longer than the six-column window, so the cursor can scroll in both directions.
// Every six-letter window is distinct, so look() can tell which one is shown.
const std::string ALPHABET = "abcdefghijklmnop";
// A full buffer whose last windows can be told apart.
const std::string FULL = repeat('x', EDIT_CAPACITY - 6) + "ABCDEF";

// Worked example: "a cursor beyond the width starts centred" has cursor 8 in ALPHABET and expects
// first visible 5. The window then shows "fghijk" with the cursor at offset 3. A jump to the end
// at 16 likewise expects first 13. For FULL, the cursor at 200 expects first 195, the last window,
// which ends one place past the text.
std::vector<Case> cases() {
    // Named flags so the mode columns of the table read as E or T.
    const bool E = true, T = false;
    return {
        // Edit mode: moving in the text.
        {"Left moves left", E, "abc", 2, {KEY_LEFT}, "abc", 1, 0, 0, STILL_EDITING, E},
        {"Left at the start beeps", E, "abc", 0, {KEY_LEFT}, "abc", 0, 0, 1, STILL_EDITING, E},
        {"Right moves right", E, "abc", 1, {KEY_RIGHT}, "abc", 2, 0, 0, STILL_EDITING, E},
        {"Right at the end beeps and stays", E, "ab", 2, {KEY_RIGHT}, "ab", 2, 0, 1, STILL_EDITING, E},
        {"Right at the end, Left, typing inserts before the last", E, "ab", 2, {KEY_RIGHT, KEY_LEFT, 'X'}, "aXb", 2, 0, 1,
         STILL_EDITING, E},
        {"Up to the start", E, "abcd", 3, {KEY_UP}, "abcd", 0, 0, 0, STILL_EDITING, E},
        {"Home to the start", E, "abcd", 3, {KEY_HOME}, "abcd", 0, 0, 0, STILL_EDITING, E},
        {"PgUp to the start", E, "abcd", 3, {KEY_PGUP}, "abcd", 0, 0, 0, STILL_EDITING, E},
        {"Down to the end", E, "abcd", 1, {KEY_DOWN}, "abcd", 4, 0, 0, STILL_EDITING, E},
        {"End to the end", E, "abcd", 1, {KEY_END}, "abcd", 4, 0, 0, STILL_EDITING, E},
        {"PgDn to the end", E, "abcd", 1, {KEY_PGDN}, "abcd", 4, 0, 0, STILL_EDITING, E},
        {"Tab to the next multiple of 8", E, "abcdefghijk", 0, {KEY_TAB}, "abcdefghijk", 8, 5, 0, STILL_EDITING, E},
        {"Tab stops at the end", E, "abcdefghijk", 8, {KEY_TAB}, "abcdefghijk", 11, 6, 0, STILL_EDITING, E},
        {"Tab in a short text goes to its end", E, "abc", 0, {KEY_TAB}, "abc", 3, 0, 0, STILL_EDITING, E},
        {"Tab at the end stays", E, "abc", 3, {KEY_TAB, KEY_TAB}, "abc", 3, 0, 0, STILL_EDITING, E},
        {"Shift-Tab to the multiple of 8 below", E, "abcdefghijk", 11, {KEY_BACKTAB}, "abcdefghijk", 8, 8, 0,
         STILL_EDITING, E},
        {"Shift-Tab from a multiple of 8", E, "abcdefghijk", 8, {KEY_BACKTAB}, "abcdefghijk", 0, 0, 0, STILL_EDITING, E},
        {"Shift-Tab at the start stays", E, "abc", 0, {KEY_BACKTAB}, "abc", 0, 0, 0, STILL_EDITING, E},
        {"F5 in edit mode goes to the end", E, "abc", 0, {KEY_F5}, "abc", 3, 0, 0, STILL_EDITING, E},
        {"Ctrl-E in edit mode goes to the end", E, "abc", 1, {KEY_EDIT}, "abc", 3, 0, 0, STILL_EDITING, E},
        // Edit mode: changing the text.
        {"a character is inserted at the cursor", E, "ac", 1, {'b'}, "abc", 2, 0, 0, STILL_EDITING, E},
        {"Backspace deletes before the cursor", E, "abc", 2, {KEY_BACKSPACE}, "ac", 1, 0, 0, STILL_EDITING, E},
        {"Backspace at the start deletes nothing", E, "abc", 0, {KEY_BACKSPACE}, "abc", 0, 0, 0, STILL_EDITING, E},
        {"Del deletes at the cursor", E, "abc", 1, {KEY_DEL}, "ac", 1, 0, 0, STILL_EDITING, E},
        {"Del at the end deletes nothing", E, "abc", 3, {KEY_DEL}, "abc", 3, 0, 0, STILL_EDITING, E},
        {"a full buffer beeps", E, FULL, EDIT_CAPACITY, {'y'}, FULL,
         EDIT_CAPACITY, EDIT_CAPACITY - PLACE.width + 1, 1, STILL_EDITING, E},
        // Edit mode: ending, and keys without meaning.
        {"Enter accepts", E, "abc", 1, {KEY_ENTER}, "abc", 1, 0, 0, ACCEPTED, E},
        {"F2 beeps and cancels", E, "abc", 1, {KEY_F2}, "abc", 1, 0, 1, CANCELLED, E},
        {"another command key beeps", E, "abc", 1, {KEY_F9, KEY_INS, KEY_ESC, KEY_F3}, "abc", 1, 0, 4, STILL_EDITING, E},
        // Scrolling in the six-column field.
        {"one place right of the window scrolls by one", E, ALPHABET, 5, {KEY_RIGHT}, ALPHABET, 6, 1, 0, STILL_EDITING, E},
        {"and again by one", E, ALPHABET, 5, {KEY_RIGHT, KEY_RIGHT}, ALPHABET, 7, 2, 0, STILL_EDITING, E},
        {"a cursor beyond the width starts centred", E, ALPHABET, 8, {}, ALPHABET, 8, 5, 0, STILL_EDITING, E},
        {"inside the window nothing scrolls", E, ALPHABET, 8, {KEY_LEFT, KEY_LEFT, KEY_LEFT}, ALPHABET, 5, 5, 0,
         STILL_EDITING, E},
        {"one place left of the window scrolls by one", E, ALPHABET, 8, {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT}, ALPHABET,
         4, 4, 0, STILL_EDITING, E},
        {"a jump to the end centres the cursor", E, ALPHABET, 0, {KEY_END}, ALPHABET, 16, 13, 0, STILL_EDITING, E},
        {"a jump back to the start", E, ALPHABET, 16, {KEY_HOME}, ALPHABET, 0, 0, 0, STILL_EDITING, E},
        {"a jump near the end of the buffer stops at its last window", E, FULL, 0, {KEY_END}, FULL, EDIT_CAPACITY, EDIT_CAPACITY - PLACE.width + 1, 0, STILL_EDITING, E},
        {"Backspace scrolls back by one", E, ALPHABET, 8, {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_BACKSPACE}, "abcdfghijklmnop",
         4, 4, 0, STILL_EDITING, E},
        // Typing mode.
        {"typing scrolls one place at a time", T, "", 0, {'a', 'b', 'c', 'd', 'e', 'f', 'g'}, "abcdefg", 7, 2, 0,
         STILL_EDITING, T},
        {"Backspace in typing mode", T, "abc", 3, {KEY_BACKSPACE}, "ab", 2, 0, 0, STILL_EDITING, T},
        {"Del in typing mode at the end", T, "abc", 3, {KEY_DEL}, "abc", 3, 0, 0, STILL_EDITING, T},
        {"Enter in typing mode", T, "abc", 3, {KEY_ENTER}, "abc", 3, 0, 0, ACCEPTED, T},
        {"F2 in typing mode", T, "abc", 3, {KEY_F2}, "abc", 3, 0, 1, CANCELLED, T},
        {"another command key in typing mode", T, "abc", 3, {KEY_F9}, "abc", 3, 0, 1, STILL_EDITING, T},
        {"F5 switches to edit mode at the end", T, "abc", 1, {KEY_F5}, "abc", 3, 0, 0, STILL_EDITING, E},
        {"Ctrl-E switches, then Left moves", T, "abc", 0, {KEY_EDIT, KEY_LEFT}, "abc", 2, 0, 0, STILL_EDITING, E},
        {"Left accepts in typing mode", T, "abc", 3, {KEY_LEFT}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Right accepts", T, "abc", 3, {KEY_RIGHT}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Up accepts", T, "abc", 3, {KEY_UP}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Down accepts", T, "abc", 3, {KEY_DOWN}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Home accepts", T, "abc", 3, {KEY_HOME}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"End accepts", T, "abc", 3, {KEY_END}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"PgUp accepts", T, "abc", 3, {KEY_PGUP}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"PgDn accepts", T, "abc", 3, {KEY_PGDN}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Tab accepts", T, "abc", 3, {KEY_TAB}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
        {"Shift-Tab accepts", T, "abc", 3, {KEY_BACKTAB}, "abc", 3, 0, 0, ACCEPTED_KEY_KEPT, T},
    };
}

// What the editor showed when it last waited, or when it ended.
struct Seen {
    // The buffer's text after editing, read straight from the buffer rather than the screen.
    std::string text;
    // Both cursor and first stay -1 when the cursor is not on the field's line or no window of the
    // text matches the screen row.
    int cursor = -1;
    int first = -1;
    // The six cells as drawn, kept for failure messages.
    std::string shown;
    // Set only by the hook, which means the editor was still waiting for a key when the queue ran
    // out.
    bool waited = false;
};

// Global because the hook lambda captures nothing and reaches the buffer only through look().
TextBuffer* edited = nullptr;
Seen seen;

// Reads back what the editor drew rather than its internal state. The first visible index is found
// by trying each start position until the text, padded with spaces to the width, equals the screen
// row. For example, the row "fghijk" over ALPHABET matches only at start 5.
void look() {
    seen.text.assign(text_chars(edited), static_cast<std::size_t>(edited->length));
    std::string row;
    for (int c = PLACE.column; c < PLACE.column + PLACE.width; ++c) row += static_cast<char>(cell_char(c, PLACE.line));
    seen.shown = row;
    seen.first = -1;
    seen.cursor = -1;
    // A cursor on another line means the field is not showing a cursor, so no position is
    // inferred.
    if (cursor_row != PLACE.line) return;
    int offset = cursor_column - PLACE.column;
    // The cursor's place in the window, with the first visible index read
    // from what the window shows.
    for (int first = 0; first <= edited->length; ++first) {
        std::string expected = seen.text.substr(static_cast<std::size_t>(first), PLACE.width);
        expected.resize(static_cast<std::size_t>(PLACE.width), ' ');
        if (expected == row) {
            seen.first = first;
            seen.cursor = first + offset;
            break;
        }
    }
}

class LineEditorKeys : public ::testing::TestWithParam<Case> {
protected:
    // Each case starts from fresh state: heap, headless terminal, screen, attributes and command
    // keys.
    void SetUp() override {
        heap_reset();
        headless_start(1);
        init_screen();
        select_attributes(1);
        command_keys_reset();
    }
    // Removes the hook so it cannot fire outside this test.
    void TearDown() override { headless_on_empty(nullptr); }
};

TEST_P(LineEditorKeys, Key) {
    const Case& c = GetParam();
    edited = text_create(EDIT_CAPACITY);
    ASSERT_NE(edited, nullptr);
    text_set(edited, c.start.c_str());
    // All keys are queued before edit_line runs, so the editor consumes them in order without the
    // test stepping in.
    for (KeyCode key : c.keys) headless_push_key(key);
    seen = Seen{};
    // When the queue runs dry, the editor is still editing. The hook snapshots the field, records
    // that, and pushes Enter so that edit_line returns.
    headless_on_empty([] {
        look();
        seen.waited = true;
        headless_push_key(KEY_ENTER);
    });
    // A local copy, because edit_line can switch the mode (F5 and Ctrl-E do), and the final value
    // is checked against end_edit_mode.
    bool edit_mode = c.edit_mode;
    LineEditResult result = edit_line(edited, c.cursor, PLACE, edit_mode, nullptr, nullptr);
    int beeps = headless_beeps();
    // When the editor ended on a queued key, the hook never ran, so the screen is read after
    // return instead.
    if (!seen.waited) look();
    // `waited` is tested first because the Enter pushed by the hook would otherwise make a
    // still-running edit look accepted.
    Ending ending = seen.waited ? STILL_EDITING
                    : result == LINE_CANCELLED ? CANCELLED
                    : key_pending ? ACCEPTED_KEY_KEPT
                                  : ACCEPTED;
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.cursor, c.end_cursor) << "window shows \"" << seen.shown << "\"";
    EXPECT_EQ(seen.first, c.first_visible) << "window shows \"" << seen.shown << "\"";
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(static_cast<char>(ending), static_cast<char>(c.ending));
    EXPECT_EQ(edit_mode, c.end_edit_mode);
    // In typing mode a movement key ends the edit and stays pending. The pending key must be the
    // last one queued, and current_special() plus 256 is compared with it.
    if (ending == ACCEPTED_KEY_KEPT) {
        EXPECT_EQ(current_special() + 256, c.keys.back());
    }
}

// gtest names allow only letters, digits and underscores, so other characters become underscores.
// The index suffix keeps similar descriptions apart.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditorKeys, ::testing::ValuesIn(cases()), case_name);

}  // namespace
