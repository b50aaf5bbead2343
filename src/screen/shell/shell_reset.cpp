// The shell's global state at process start.
#include "screen/shell/shell_reset.h"

#include "engine/core/messages.h"
#include "engine/solver/explanation.h"
#include "engine/solver/iterative.h"
#include "engine/solver/trust_region.h"
#include "engine/model/model_limits.h"
#include "engine/storage/unsaved_changes.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/keep_on_discard.h"
#include "screen/shell/message_line.h"
#include "screen/shell/startup.h"
#include "screen/shell/status_line.h"
#include "screen/windows/jump.h"
#include "screen/windows/window.h"

// Puts the command keys, help contexts, solve state, unsaved-changes flag, discard warning,
// display options and jump state back to their start values, so each program a test runs in the
// same process starts alike.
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
    keep_on_discard_reset();
    legend_on = 1;
    title_line_char = 0xCD;
    heading_line_char = 0xC4;
    robust_iteration = 0;
    large_models = 0;
    large_option = 0;
    jump_reset();
}
