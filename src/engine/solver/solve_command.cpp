// F9: reset, direct solve, iterative solve, and the progress line.
#include "engine/solver/solve_command.h"

#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/display_hooks.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/direct.h"
#include "engine/solver/explanation.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_hooks.h"
#include "engine/solver/solver_settings.h"
#include "engine/system/break_flag.h"

int16_t solve_running = 0;

namespace {

// True when some row of the variable sheet holds a variable for which `test` holds.
template <class Test>
bool some_listed_variable(Test test) {
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
        if (v && test(v)) return true;
    }
    return false;
}

}  // namespace

void solve_command() {
    solve_running = 1;
    solve_record_begin();
    iteration_limit_reached = 0;
    reset_all_values();
    int result;
    bool has_guess = some_listed_variable([](Variable* v) { return v->value->type == VALUE_GUESS; });
    if (block_solving) {
        solver_progress_hook();
        result = block_solve();
    } else if (has_guess) {
        result = iterative_solve();
    } else {
        solver_progress_hook();
        result = direct_solve();
        if (some_listed_variable([](Variable* v) { return !value_known(v->value) && v->firstGuess; }))
            result = iterative_solve();
    }
    solve_running = 0;
    solve_pending = result == 1 ? 0 : 1;
    solve_record_end(result);
    if (result == 0) {
        take_break();
        // Running out of iterations is an error the screen shows, and its
        // showing beeps; every other failure only beeps.
        if (!iteration_limit_reached) display_hooks.beep();
    }
}
