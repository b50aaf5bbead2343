// The solve command: F9 anywhere, and "!" on the variable and rule sheets.
//
// Forgets every earlier result, runs the direct solver and, where guesses
// call for it, the iterative solver, and leaves the outcome on the sheets:
// computed values, a status on every rule, and "OK" or "F9" on the status
// line. The message line shows which solver works and, while iterating, the
// iteration number and a convergence figure.
#pragma once

#include <cstdint>

// 1 while the solve command runs; only then does the progress line show anything.
extern int16_t solve_running;

void solve_command();

// Builds the progress line in scratch_text and shows it on the message line.
void show_progress();

// Shows the progress line when asked, paints the status line, and redraws
// the windows of the variable sheet and its subsheets (and of the rule sheet
// when all_sheets is set).
void solve_command_redraw(int all_sheets, int progress);

// Installs the solver's screen hooks (the redraw above and the break poll).
void install_solver_hooks();
