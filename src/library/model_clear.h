// Emptying the engine's model: every sheet without rows, no variables and
// no interned names, one window on the variable sheet, as at start-up.
//
// The library keeps one model in the engine at a time and empties it before
// it reads the next one in (resident.h).
#pragma once

// Empties the model. False when the start-up window could not be opened
// again (memory exhausted); the model is empty all the same.
bool model_clear();
