// The engine's hooks and their defaults.
#include "solver/solver_hooks.h"

#include "platform/break_flag.h"

namespace {

void redraw_nothing(int, int) {}
void nothing() {}

}  // namespace

// Each hook starts at the default that solver_hooks_reset restores; the two defaults above do
// nothing, so until other code assigns the hooks the engine redraws nothing.
int (*solver_break_hook)() = break_pending;
void (*solver_redraw_hook)(int, int) = redraw_nothing;
void (*variables_listed_hook)() = nothing;

int solver_break_pending() { return solver_break_hook(); }

void solver_redraw(int all_sheets, int show_progress) { solver_redraw_hook(all_sheets, show_progress); }

void solver_hooks_reset() {
    solver_break_hook = break_pending;
    solver_redraw_hook = redraw_nothing;
    variables_listed_hook = nothing;
}
