// The one model the engine holds, and bringing another in.
//
// The engine's model is global state: the sheets, the variable and name
// tables, the solver's records. The library gives each open model a handle
// and keeps exactly one of them resident in the engine. Bringing another
// in writes the resident one to its scratch file (the model writer, in a
// private folder made for the process) and keeps its values, empties the
// engine and reads the other's file with its values put back: about a save
// and a load of the two models. Calls on the resident model cost nothing.
#pragma once

#include <string>

#include "library/model_handle.h"

// Starts the engine headless the first time. False when memory is short.
bool engine_ready();

// Makes the model resident. False, with the reason in `error`, when its
// scratch file could not be written or read again (the model it replaces
// is then lost to the engine but kept in its file).
bool make_resident(zavrin_model* model, std::string& error);

// Empties the engine and reads the model file at `path` into it for the new
// handle, which becomes resident. False with the load's message in `error`.
bool load_resident(zavrin_model* model, const std::string& path, std::string& error);

// The handle is going away: it stops being resident, its scratch file is
// removed.
void forget_model(zavrin_model* model);

// A private folder for scratch files, made on first use; "" when none could
// be made.
std::string scratch_folder();

// Every value and first guess of the resident model, by row, and putting
// them back (a guess the model no longer has is not made again).
std::vector<KeptValue> keep_values();
void put_values(const std::vector<KeptValue>& values);
