// The row commands: Insert rows, the Ins key, Delete rows and Move rows.
//
// Each works on the rows of the current sheet in table mode: in form mode it
// beeps, and on a subsheet whose variable was deleted it shows message 57.
// The rows are marked with the cursor (sheets/mark_range.h). The rule sheet
// holds 16 rows and the others 32: a command that would push rows past the
// last one is refused with message 38, "Not enough rows available on sheet",
// and nothing changes.
#pragma once

#include "engine/model/sheet.h"

// "/" I: marks a range and inserts that many blank rows at its lower end.
void insert_rows_command();
// Ins: one blank row at the cursor row.
void insert_row_at_cursor();
// "/" D: marks a range and deletes its rows; the rows below move up. A named
// variable stays in the variable table, cleared, where rules still find it.
void delete_rows_command();
// "/" M: marks the rows to move, then the destination, and moves them there.
void move_rows_command();

// Every open subsheet showing the object loses it: its subject and rows
// become null, so every edit there is refused with message 57.
void forget_subsheets_of(void* object);

// Takes every object off the rows first..last of the sheet (their subsheets
// lose them) and frees it with the class's freeRow; the slots become empty.
void free_row_objects(Sheet* sheet, int first, int last);
