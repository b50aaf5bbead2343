// The reset commands of "/ Reset options": Variable, Sheet and All.
//
// Each asks a yes/no question first; only Yes goes ahead, and only once a
// model with changes not saved has been kept in a recovery file
// (keep_on_discard.h). Variable blanks the
// value of every variable on the variable sheet, Sheet empties the current
// sheet (on a subsheet it clears the variable's data), and All clears the
// whole model and returns the windows to their start-up layout.
#pragma once

#include "engine/model/sheet.h"

// "/" R: the reset menu and the command chosen in it.
void reset_menu();

// "Reset variable values ?" (26), then every variable on the variable sheet
// becomes blank (value type 10), inputs included.
void reset_variables_command();
// "Reset current sheet ?" (28), then the current sheet is reset and its
// cursor goes to row 0.
void reset_sheet_command();
// "Reset everything ?" (39), then the model is cleared as at start-up and
// "For Help, type ? or press F1" waits for a key.
void reset_everything_command();

// Resets one sheet: a subsheet's subject is cleared (resetSubject); a
// lettered sheet's class cursors return to their start values, and every
// row object is taken off (its subsheets lose it) and freed.
void reset_sheet(Sheet* sheet);
