// A table of cases: one solve per row of a CSV file of inputs.
//
// The header names variables of the model; each row's cells are typed into
// those variables' Input columns (an empty cell blanks the input), starting
// every row from the model as loaded with the --set values. The output CSV
// repeats the input columns, adds the requested variables (by default every
// other variable) in full precision and a "status" column: "OK", or why the
// row's solve failed, which never stops the table. Everything about the
// file (its shape, its names, every cell) is checked before the first
// solve, so a bad file gives one clear error and no output. Sweeps
// (sweep.h) make the rows, or cross a file's rows, before that check; a
// plot (plot.h) takes every solved row and draws the chart at the end.
#pragma once

struct BatchOptions;

// Returns the exit status: 0 when every row solved, 1 when some row failed,
// 2 for a bad file of rows or an unknown name.
int run_table(const BatchOptions& options, const char* program);
