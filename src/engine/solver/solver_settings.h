// The configuration file ZAVRIN.CFG, as both faces of the program read it.
//
// Each line is blank, a comment (its first non-blank character is not a
// letter), or a setting: a keyword, a colon and Y or N. Only the keyword's
// first letter matters (and for S its second). R and D are the solver's
// settings: robust iteration (the trust-region method backs plain Newton up;
// off unless set) and solving by blocks (off unless set). L lifts the size
// limits of a model (large models, model_limits.h). B, SL, SO and U are display settings: the reader checks them
// and hands them to whoever draws (the full-screen program); batch mode
// skips them. The file is looked for in the current directory, only read,
// never written.
#pragma once

#include <cstdint>

// 1 while the solve goes by blocks (ZAVRIN.CFG D: Y, or --blocks).
extern int16_t block_solving;

// Receives a display setting: `which` is 'B', 'L' (SL), 'O' (SO) or 'U',
// `value` 1 for Y and 0 for N.
using DisplaySetting = void (*)(int which, int value);

// Reads the file through storage_file, using work_text. Applies R, D and L itself
// and gives every display setting to `display` (which may be null). Returns
// 1 when the file is valid or absent, 0 when a line is invalid; the settings
// of the lines before it stay in effect and the rest of the file is not read.
int read_configuration_file(DisplaySetting display);
