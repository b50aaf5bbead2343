// The engine's hooks and their defaults.
#include "engine/solver/solver_hooks.h"

#include "engine/system/break_flag.h"

namespace {

// The flag is read before every node, which must stay cheap; the platform's
// break_pending, which also keeps the terminal current by reading the clock,
// runs on every 32nd poll only.
int poll_break_flag() {
    static unsigned polls = 0;
    if (++polls % 32 == 0) return break_pending();
    return break_flag ? 1 : 0;
}

void redraw_nothing(int, int) {}
void nothing() {}

}  // namespace

int (*solver_break_hook)() = poll_break_flag;
void (*solver_redraw_hook)(int, int) = redraw_nothing;
void (*solver_progress_hook)() = nothing;
void (*variables_listed_hook)() = nothing;

int solver_break_pending() { return solver_break_hook(); }

void solver_redraw(int all_sheets, int show_progress) { solver_redraw_hook(all_sheets, show_progress); }

void solver_hooks_reset() {
    solver_break_hook = poll_break_flag;
    solver_redraw_hook = redraw_nothing;
    solver_progress_hook = nothing;
    variables_listed_hook = nothing;
}
