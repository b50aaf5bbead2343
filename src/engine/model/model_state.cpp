// The model's own flags (see model_state.h).
#include "engine/model/model_state.h"

#include "engine/storage/unsaved_changes.h"

int16_t solve_pending = 0;
int16_t model_loading = 0;
int16_t help_error_context = 0;

void mark_changed() {
    solve_pending = 1;
    note_model_edited();
}
