// Hooks through which the rule engine reaches the keyboard and the screen.
//
// The solvers never draw: they poll the break key and ask for a redraw (with
// the progress line "Direct Solver", "Iterative Solver" or "Iteration: ..."
// and the status line) through these function pointers. The defaults read
// the platform's break flag (calling its break_pending, which also keeps the
// terminal current, on every 32nd poll) and draw nothing, so the engine runs
// headless until the shell installs its own routines.
#pragma once

// Answers 1 when the break key was pressed (the flag is not cleared).
extern int (*solver_break_hook)();
// Shows the progress line when `show_progress` is set, paints the status
// line, and redraws the windows showing the variable sheet and its
// subsheets, and also the rule sheet when `all_sheets` is set.
extern void (*solver_redraw_hook)(int all_sheets, int show_progress);

// Shows the progress line ("Direct Solver") as the solve command starts
// the direct solver.
extern void (*solver_progress_hook)();

// Redraws the windows of the variable sheet after a typed rule listed new
// variables on it.
extern void (*variables_listed_hook)();

int solver_break_pending();
void solver_redraw(int all_sheets, int show_progress);

// Puts the default hooks back (test isolation).
void solver_hooks_reset();
