// The solve command on the screen: the progress line and the redraws the
// solvers ask for through their hooks.
#include "screen/shell/solve_display.h"

#include "engine/core/format.h"
#include "engine/core/messages.h"
#include "engine/core/text.h"
#include "engine/core/work_objects.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solver_hooks.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/windows/window.h"

namespace {

// Turns solver progress into screen output. install_solver_hooks points the solver's three hooks
// at these functions, so the solver never calls window code directly. show_progress builds its
// text in scratch_text each time and shows it on row 1.
constexpr int MSG_DIRECT_SOLVER = 69;
constexpr int MSG_ITERATIVE_SOLVER = 70;
constexpr int MSG_ITERATION = 71;
constexpr int MSG_CONVERGENCE = 72;

}  // namespace

void show_progress() {
    text_clear(scratch_text);
    if (solve_running) {
        // A negative iteration_count shows the direct-solver message, zero the iterative one, and
        // a positive count the iteration number, followed by the convergence value in 5 places
        // unless hidden. When solve_running is 0 the text stays empty and row 1 is blanked.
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

void install_solver_hooks() {
    solver_redraw_hook = solve_command_redraw;
    solver_progress_hook = show_progress;
    // A listing of variables redraws only the variable sheet's windows, without the progress line
    // or status line.
    variables_listed_hook = [] { redraw_views_showing(variable_sheet); };
}

