// Marking a range of rows or fields with the cursor.
//
// The row and block commands and printing let the user mark a range: the
// range runs from the row (or form field) where the cursor stood when the
// command began to the row the cursor is moved to, in either order. While
// the block is shown, a temporary copy of the current view (the spare view)
// takes the cursor, so the user's own view keeps its place; the marked rows,
// or the marked column of them, show in inverse video. The prompt line names
// what to do and where the cursor is, as "(3i)" in a table or "(i)" on a
// form. Enter ends the marking, F2 cancels it.
//
//   int result = mark_range(31, 1, 1, 0, 0);   // "Move cursor to last row to be deleted"
//   int low = marked_low(), high = marked_high();
//   pop_mark_view();
//   if (result == MARK_INVALID) show_error_message(34);
//   if (result != MARK_DONE) return;
#pragma once

enum : int {
    MARK_DONE = 0,        // Enter ended the marking
    MARK_CANCELLED = -1,  // F2 ended it
    MARK_INVALID = -2,    // the form mode at Enter differs from the start
};

// Runs the marking loop with the prompt message (its number is also the help
// context while marking). show_block: push the temporary view and show the
// marked block. restrict_switch: ";" only to another window showing the same
// sheet. check_form_mode: an Enter in another form mode than the start gives
// MARK_INVALID. one_column: mark the cursor's column only (Left, Right, Tab
// and Shift-Tab beep); otherwise whole rows. Returns MARK_DONE,
// MARK_CANCELLED or MARK_INVALID. With show_block the temporary view is still
// current when it returns: read its cursor, then call pop_mark_view.
int mark_range(int prompt, int show_block, int restrict_switch, int check_form_mode, int one_column);

// The ends of the marked range: the start row and the current view's cursor
// row, the lower and the higher.
int marked_low();
int marked_high();

// Pops the temporary view pushed by mark_range (from whichever window holds
// it) and redraws the user's own view, whose layout may differ from the
// temporary one's. Nothing when no temporary view is pushed.
void pop_mark_view();
