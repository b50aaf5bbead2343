// The size limits of a model, and the setting that lifts them.
//
// With large models off (the default of the full-screen program), the rule
// sheet holds at most 16 rules and the other sheets 32 rows, as the program
// always had. With it on (ZAVRIN.CFG "L: Y", the full-screen program's
// --large, and always in batch mode), sheets grow with the model up to
// LARGE_ROW_LIMIT rows each, and the heap grows with them (memory.h reads
// this setting).
#pragma once

#include <cstdint>

// 1 while large models are on.
extern int16_t large_models;

constexpr int ROW_SLOTS = 32;        // the rows of a sheet while large models are off
constexpr int RULE_ROW_LIMIT = 16;   // the rule sheet holds at most 16 rules then
constexpr int LARGE_ROW_LIMIT = 1000000;  // the rows of any sheet with large models on

// The rows a sheet may hold: `is_rule_sheet` selects the rule sheet's limit.
int sheet_row_limit(int is_rule_sheet);
