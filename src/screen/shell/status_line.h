// The status line (screen row 0) and the key legend (row 24).
//
// The status line tells where the cursor is, the current field's title and
// content, the free memory, and whether the model needs solving ("F9") or
// not ("OK"). The legend lists the keys most often needed.
#pragma once

#include <cstdint>

#include "engine/model/model_state.h"  // solve_pending

// 1 shows the key legend; the configuration file can turn it off.
extern int16_t legend_on;

// The legend's text: byte 1 starts a key name, byte 2 its description and
// byte 3 the gap before the next item.
extern const char key_legend[];

void paint_status_line();
void paint_key_legend();
