// The command line of batch mode.
//
//   zavrin --solve MODEL [--set NAME=VALUE]... [--guess NAME=VALUE]...
//          [--format text|csv|json] [--save OUT] [--explain] [--[no-]robust] [--[no-]blocks]
//   zavrin --table ROWS.csv MODEL [--set NAME=VALUE]... [--columns NAME,...]
//          [--output OUT.csv] [--[no-]robust] [--[no-]blocks]
//   either with [--sweep NAME=FROM:TO:STEPS[:log]]... (--solve then runs a
//          table of the sweeps' rows) and [--plot X:Y[,Y2...]]
//          [--plot-size COLSxROWS] [--plot-file FILE.svg]
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "batch/plot_options.h"
#include "batch/sweep.h"

enum class BatchMode { Solve, Table };
enum class OutputFormat { Text, Csv, Json };

struct BatchOptions {
    BatchMode mode = BatchMode::Solve;
    std::string model;
    std::string rows;  // --table's file of cases; "-" is stdin
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<std::pair<std::string, std::string>> guesses;
    OutputFormat format = OutputFormat::Text;
    std::string save;
    bool explain = false;
    std::vector<std::string> columns;
    bool columnsGiven = false;
    std::string output;
    bool robust = false;  // the robust iteration backs plain Newton up
    bool robustGiven = false;  // --robust or --no-robust given: ZAVRIN.CFG's R is overridden
    bool blocks = false;       // solve by blocks
    bool blocksGiven = false;  // --blocks or --no-blocks given: ZAVRIN.CFG's D is overridden
    // Sweeps and plots: rows made from ranges, and charts of the table.
    std::vector<Sweep> sweeps;
    PlotRequest plot;
};

// Parses the arguments. Returns true, or false with a one-line reason in
// `error`.
bool parse_batch_options(int argc, char** argv, BatchOptions& options, std::string& error);
