// A table of cases: one solve per row of a CSV file of inputs.
//
// The header names variables of the model; each row's cells are typed into
// those variables' Input columns (an empty cell blanks the input), starting
// every row from the model as loaded with the --set values. The output CSV
// repeats the input columns, adds the requested variables (by default every
// other variable) in full precision and a "status" column: "OK", or why the
// row's solve failed, which never stops the table; a cell that is not a
// number fails its own row only. Rows are read and results written as a
// stream, in memory bounded whatever the table's length; a line holds at
// most 65536 bytes. A plain file's shape (its names, every row's field
// count) is checked in a first reading before the first solve, so a file
// that is not a table gives one clear error and no output; a stream (stdin,
// a pipe) is checked row by row, and a row of the wrong shape ends the
// table with its error after the rows before it (an --output file is then
// left as it was). A last line without a line end is solved, with a
// warning that names it. Sweeps (sweep.h) make the rows, or cross a file's
// rows, in memory before the first solve; a plot (plot.h) takes every
// solved row and draws the chart at the end.
#pragma once

struct BatchOptions;

// Returns the exit status: 0 when every row solved, 1 when some row failed,
// 2 for a bad file of rows or an unknown name.
int run_table(const BatchOptions& options, const char* program);
