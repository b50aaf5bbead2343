// Commands whose machinery is not in this build yet: the row and block
// commands, reset, print and field editing.
// Each one tells the user plainly, as an error, that the command is not
// available, and the key that dismisses it is carried out as usual.
#pragma once

// Shows "<name>: not available yet" as an error.
void command_unavailable(const char* name);

// "/ Reset options": the menu opens; the chosen command then says it is
// not available.
void reset_menu();

// Ins: one blank row at the cursor row.
void insert_row_at_cursor();
// A character typed on a field (still pending), and F5 / Ctrl-E.
void edit_field_with_key();
void edit_field_in_place();
