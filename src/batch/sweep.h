// Sweeps: the rows of a table of cases made from ranges instead of a file.
//
//   --sweep NAME=FROM:TO:STEPS        STEPS values evenly spaced from FROM to TO
//   --sweep NAME=FROM:TO:STEPS:log    the same, evenly spaced in the logarithm
//                                     (1:1000:4 gives 1, 10, 100, 1000)
//
// FROM and TO are numbers in the variable's display unit, as --set takes
// them; both end points are among the values, exactly as given. Several
// sweeps make the grid of every combination (the first sweep outermost,
// the last changing fastest), and every row of a --table file is crossed
// with that grid: the file's columns come first, then one per sweep. The
// rows then run through the table as any rows of a file do.
#pragma once

#include <string>
#include <vector>

#include "batch/csv.h"

constexpr long SWEEP_MAX_ROWS = 1000000;

struct Sweep {
    std::string name;
    double from = 0.0;
    double to = 0.0;
    long steps = 0;  // at least 2
    bool log = false;
};

// Reads NAME=FROM:TO:STEPS[:log]. Returns true, or false with a one-line
// reason in `error`.
bool parse_sweep(const std::string& text, Sweep& sweep, std::string& error);

// The sweep's values, from `from` to `to`.
std::vector<double> sweep_values(const Sweep& sweep);

// Crosses the table's rows with the grid of the sweeps. `table` holds a
// header and rows read from a file, or no record at all when there is no
// file (the grid alone is the table then; each row's line is its line in
// the output, after the header). Returns false with a reason in `error`
// (the table unchanged) when the result would pass SWEEP_MAX_ROWS.
bool cross_with_sweeps(CsvTable& table, const std::vector<Sweep>& sweeps, std::string& error);
