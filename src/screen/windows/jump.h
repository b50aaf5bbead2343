// The jump key (F7): go to a row by its number, or to the row that shows a
// name, without paging through the sheet.
//
// F7 asks on the prompt line "Go to row or name:" and offers the text given
// last. What the answer means depends on the sheet of the current window:
//
//   a number N        row N (on a form, the Nth field); refused when the
//                     sheet has no such row, with the range it has (with
//                     large models on: up to the row after the last used)
//   a name, variable sheet   the variable's row
//   a name, rule sheet       the next rule below the cursor whose compiled
//                            form (its body or its IF) names the variable,
//                            going round to the top: F7 Enter again walks
//                            through every rule that uses it
//   a name, unit sheet       the next row converting from or to that unit,
//                            going round as on the rule sheet
//   a name, disk index       the entry of that file or directory name
//                            (capital and small letters alike)
//
// The cursor keeps its column; a row off screen brings the window round it
// as Home and End do. Esc or an empty answer does nothing; F2 beeps and
// cancels, as at every prompt. A name no row shows is refused with a message
// saying so. Nothing in the model changes. The key works the same with large
// models on or off.
#pragma once

#include "engine/model/sheet.h"

// The help topic number of the prompt ("c500") and of its refusals ("e500").
constexpr int JUMP_HELP_CONTEXT = 500;

// F7 on a sheet: prompts and moves the current view's cursor.
void jump_command();
// The same on a given view (range marking and the disk index use it). Returns
// 1 when the cursor moved, 0 when the answer was cancelled or refused (the
// refusal has been shown).
int jump_in_view(SheetView* view);

// The row of the view the answer names, or a refusal: `row` is the row index
// (form field in form mode) when `refusal` is empty (its first byte 0). The text is trimmed of
// blanks first. Nothing is drawn; interning the name may allocate, and an
// exhausted arena sets `outOfMemory` instead.
struct JumpTarget {
    int row;
    bool outOfMemory;    // the answer could not be read for want of memory
    char refusal[120];   // empty when the row was found; else the text to show
};
JumpTarget find_jump_target(const SheetView* view, const TextBuffer* answer);

// Forgets the answer given last (start-up and tests).
void jump_reset();
