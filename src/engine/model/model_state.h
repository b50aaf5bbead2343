// Flags the model keeps about itself, shared by the engine and the screen.
//
// Whether the model needs solving ("F9" or "OK" on the status line), whether
// a model file is being loaded (errors then leave the cell highlight alone
// and some field accepts skip their conversions), and which error the help
// viewer would explain. The engine sets them; the shell only reads them.
#pragma once

#include <cstdint>

// 1 while the model has changed since it was last solved (or the last solve
// did not end cleanly).
extern int16_t solve_pending;

// Set while a model file is being loaded.
extern int16_t model_loading;

// Help topic of the error on display: the message number, 600 plus a file
// error code, or 700 plus an evaluation error code; 0 once a new key is read.
extern int16_t help_error_context;

// Every change to the model calls this: the status line then shows "F9",
// and the model holds changes no file has (storage/unsaved_changes.h).
void mark_changed();
