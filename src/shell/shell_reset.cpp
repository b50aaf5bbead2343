// The shell's global state at process start.
#include "shell/shell_reset.h"

#include "sheets/window.h"
#include "shell/command_keys.h"
#include "shell/message_line.h"
#include "shell/messages.h"
#include "shell/status_line.h"
#include "solver/explanation.h"
#include "solver/iterative.h"
#include "solver/trust_region.h"
#include "storage/unsaved_changes.h"

// Puts the shell's globals back to their start values: no help contexts, no message, no pending
// solve or unsaved changes, key legend on; the solve record and iteration report are cleared too.
void shell_reset() {
    command_keys_reset();
    help_error_context = 0;
    help_prompt_context = 0;
    model_loading = 0;
    current_message = 0;
    solve_pending = 0;
    solve_record_reset();
    iteration_report_clear();
    model_unsaved = 0;
    legend_on = 1;
    title_line_char = 0xCD;
    heading_line_char = 0xC4;
    robust_iteration = 0;
}
