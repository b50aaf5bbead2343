// F9: reset, direct solve, iterative solve, and the progress line.
#include "solver/solve_command.h"

#include "core/format.h"
#include "core/text.h"
#include "core/value.h"
#include "core/variable.h"
#include "core/work_objects.h"
#include "platform/attributes.h"
#include "platform/break_flag.h"
#include "platform/speaker.h"
#include "shell/message_line.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "sheets/sheet.h"
#include "sheets/window.h"
#include "solver/direct.h"
#include "solver/iterative.h"
#include "solver/solver_hooks.h"

// Set only while solve_command runs; while it is 0, show_progress shows an empty line.
int16_t solve_running = 0;

namespace {

constexpr int MSG_DIRECT_SOLVER = 69;
constexpr int MSG_ITERATIVE_SOLVER = 70;
constexpr int MSG_ITERATION = 71;
constexpr int MSG_CONVERGENCE = 72;
constexpr int MSG_ITERATION_LIMIT = 107;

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

// Picks the line by iteration_count: negative names the direct solver, 0 the iterative solver
// starting, and a positive count shows the iteration number, then the convergence figure unless
// convergence_hidden is set.
void show_progress() {
    text_clear(scratch_text);
    if (solve_running) {
        if (iteration_count < 0) {
            append_message(scratch_text, MSG_DIRECT_SOLVER);
        } else if (iteration_count == 0) {
            append_message(scratch_text, MSG_ITERATIVE_SOLVER);
        } else {
            append_message(scratch_text, MSG_ITERATION);
            text_append_int(scratch_text, iteration_count);
            if (convergence_hidden == 0) {
                append_message(scratch_text, MSG_CONVERGENCE);
                format_number(scratch_text, 5, &full_format, convergence_value);
            }
        }
    }
    show_line(scratch_text, attr_message);
}

void solve_command_redraw(int all_sheets, int progress) {
    if (progress) show_progress();
    paint_status_line();
    redraw_views_showing(variable_sheet);
    redraw_views_of_class(subsheet_class);
    if (all_sheets) redraw_views_showing(rule_sheet);
}

// Only the redraw hook and the variables-listed hook are replaced; the break hook keeps its
// default.
void install_solver_hooks() {
    solver_redraw_hook = solve_command_redraw;
    variables_listed_hook = [] { redraw_views_showing(variable_sheet); };
}

// Every value is reset before anything is solved. A variable already holding a guess sends the
// solve straight to the iterative solver; otherwise the direct solver runs, and the iterative one
// follows if a variable is still unknown but has a first guess.
void solve_command() {
    solve_running = 1;
    iteration_limit_reached = 0;
    reset_all_values();
    int result;
    bool has_guess = some_listed_variable([](Variable* v) { return v->value->type == VALUE_GUESS; });
    if (has_guess) {
        result = iterative_solve();
    } else {
        show_progress();
        result = direct_solve();
        if (some_listed_variable([](Variable* v) { return !value_known(v->value) && v->firstGuess; }))
            result = iterative_solve();
    }
    solve_running = 0;
    // Only a result of 1 clears the pending solve.
    solve_pending = result == 1 ? 0 : 1;
    if (result == 0) {
        // A result of 0 takes the break flag before the failure is reported.
        take_break();
        // Running out of iterations is said on the message line (the error
        // beeps); every other failure shows itself on the sheets.
        if (iteration_limit_reached)
            show_error_message(MSG_ITERATION_LIMIT);
        else
            beep();
    }
}
