// Keeping the work before a command throws it away: the quit and the
// resets ask their usual question, and on Yes a model with changes not saved
// is first written to a recovery file (recovery_files.h), silently. When it
// cannot be written, the message line says why and the command does not go
// ahead: the user can save the model elsewhere, or give the same command
// again, which then goes ahead (the model was not changed since the
// warning, so the user knows what is lost).
#pragma once

#include <string>

// Called after the user said Yes to discarding the model (or part of it).
// Returns 1 when the command may go ahead: nothing needed keeping, the
// model was just written to a recovery file, or the user was already told,
// for this very state of the model, that it could not be. Returns 0 after
// showing the error on the message line (the key that dismisses it stays
// pending).
int keep_before_discard();

// The recovery file the last keep_before_discard wrote ("" when none).
const std::string& last_kept_file();

// Forgets the warning and the file (at program start).
void keep_on_discard_reset();
