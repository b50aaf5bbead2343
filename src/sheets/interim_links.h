// Routines of other subsystems that the sheets call: the message table and
// the changed-model mark (program shell), the key legend (program shell),
// solving (solver) and the rule rows (rule graph). The declarations match
// those subsystems' own headers; this header goes away once those headers
// are part of the build.
#pragma once

#include "core/text.h"
#include "rules/graph.h"

void append_message(TextBuffer* b, int number);
void mark_changed();
void paint_key_legend();
void solve_command();
