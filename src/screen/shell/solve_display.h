// What the screen shows while the solve command runs: the progress line on
// the message line ("Direct Solver", "Iterative Solver", "Iteration: ..."),
// the status line, and the windows of the variable sheet (and of the rule
// sheet after the iteration) redrawn as values arrive.
#pragma once

// Builds the progress line in scratch_text and shows it on the message line.
void show_progress();

// Shows the progress line when asked, paints the status line, and redraws
// the windows of the variable sheet and its subsheets (and of the rule sheet
// when all_sheets is set).
void solve_command_redraw(int all_sheets, int progress);

// Installs the solver's screen hooks (the progress line and the redraw).
void install_solver_hooks();
