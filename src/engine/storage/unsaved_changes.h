// Whether the model holds work that no file has: set by every change the
// user makes to the sheets, cleared by a whole-model save and by a load into
// an empty model. The ending of the program by SIGHUP or SIGTERM reads it to
// decide whether a recovery file is needed.
#pragma once

#include <csignal>

// 1 while the model has changes not saved. Read by a signal handler.
extern volatile std::sig_atomic_t model_unsaved;

// A change to the model's sheets (a field accepted, rows inserted, moved
// or deleted, a reset).
void note_model_edited();
// How many changes the model has had since the program started: a state
// of the model the user was told about is recognised by it.
unsigned long model_edit_count();
// The whole model was written to a file, or the model now holds exactly
// what was loaded.
void note_model_saved();

// 1 when the variable, rule and unit sheets hold no rows.
int model_is_empty();
