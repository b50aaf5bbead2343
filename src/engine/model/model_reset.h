// Emptying the model: the steps that "reset everything" and the library's
// model switch share.
#pragma once

#include "engine/model/sheet.h"

// The cursor a lettered sheet's class starts with: row 0, form mode where
// the class has form fields, column 1 (the Input and Rule columns) on the
// variable and rule sheets and 0 elsewhere.
SavedCursor initial_cursor(const Sheet* sheet);

// Frees every variable of the table and every interned name; both tables
// are empty afterwards. Call it only once no sheet holds a row any more:
// rows refer to variables and names.
void free_variables_and_names();
