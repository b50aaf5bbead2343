// The solve command: F9 anywhere, and "!" on the variable and rule sheets.
//
// Forgets every earlier result, runs the direct solver and, where guesses
// call for it, the iterative solver, and leaves the outcome on the sheets:
// computed values, a status on every rule, and "OK" or "F9" on the status
// line. The message line shows which solver works and, while iterating, the
// iteration number and a convergence figure (drawn through the solver's
// hooks; shell/solve_display.h).
#pragma once

#include <cstdint>

// 1 while the solve command runs; only then does the progress line show anything.
extern int16_t solve_running;

void solve_command();
