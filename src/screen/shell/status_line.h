// The status line (screen row 0) and the key legend (row 24).
//
// The status line tells where the cursor is, the current field's title and
// content, the free memory, and whether the model needs solving ("F9") or
// not ("OK"). The legend lists the keys most often needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text.h"

#include "engine/model/model_state.h"  // solve_pending

// 1 shows the key legend; the configuration file can turn it off.
extern int16_t legend_on;

// The legend's text: byte 1 starts a key name, byte 2 its description and
// byte 3 the gap before the next item.
extern const char key_legend[];

void paint_status_line();

// The free-memory figure in at most three columns: kilobytes below 1000
// (all a fixed arena can show); with large models on, where the arena may
// grow, megabytes below 100 MB ("12M"), "<1G" below a gigabyte, then
// gigabytes ("1G", at most "99G").
void append_free_memory_figure(TextBuffer* b, std::size_t kilobytes);
void paint_key_legend();
