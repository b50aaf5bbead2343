// The size limits of a model, and the setting that lifts them.
//
// With large models off (the default of the full-screen program), the rule
// sheet holds at most 16 rules and the other sheets 32 rows, as the program
// always had. With it on (ZAVRIN.CFG "L: Y", the full-screen program's
// --large, and always in batch mode), sheets grow with the model.
#pragma once

#include <cstdint>

// 1 while large models are on.
extern int16_t large_models;
