// The keys of the one-line editor, shared by the field editor and the
// prompt-line editor of the storage and examine commands.
//
// The text is shown at a place on the screen in the input colour, with the
// hardware cursor at the text cursor, scrolling sideways within the width.
// Characters are inserted at the cursor (a beep when the text is full, and
// for a line feed, carriage return or Ctrl-Z, which no text may hold);
// Enter accepts, F2 beeps and cancels, F5/Ctrl-E switch to edit mode with
// the cursor at the end, Backspace and Del delete. The cursor keys move in
// the text in edit mode; in typing mode they accept and stay pending, so
// that they then act on the sheet. Any other command key beeps.
#pragma once

#include "engine/core/text.h"

struct LinePlace {
    int column;
    int line;
    int width;
};

enum LineEditResult { LINE_ACCEPTED, LINE_CANCELLED };

// Redraws whatever belongs around the edited text (the prompt line) before
// each key; gets the current mode.
using PromptPainter = void (*)(bool edit_mode, void* context);

// While set, Esc cancels an edit as F2 does but without the beep (the jump
// prompt sets it around its edit; every other editor leaves it clear, so
// Esc beeps there as any other command key).
extern bool line_escape_cancels;

// Edits `text` from `cursor` until Enter, F2 or (in typing mode) a cursor
// key. `edit_mode` follows F5/Ctrl-E. `paint_prompt` may be null.
LineEditResult edit_line(TextBuffer* text, int cursor, const LinePlace& place, bool& edit_mode,
                         PromptPainter paint_prompt, void* context);

// The first visible index that keeps the cursor inside the window: one
// place out of it scrolls by one, a larger jump centres the cursor.
int line_scroll(int first, int cursor, int width, int capacity);

// The special codes (KeyCode minus 256) the editors act on.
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
    SPECIAL_ESC = 23,
};
