// Drawing a solved table: the chart on standard output and in an SVG file.
//
// The table run hands every output record to the plot, which keeps the x
// and y cells as numbers: a row whose status is not "OK", or a cell that is
// empty or symbolic, is a gap. At the end the chart is drawn on standard
// output when it is a terminal, or whenever --plot-size is given (in place
// of the CSV, which then goes only to --output), in braille cells on a
// UTF-8 locale and in ASCII otherwise, in colour on a colour terminal; and
// written to --plot-file as SVG, atomically, as every output file is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "batch/plot_options.h"
#include "engine/chart/chart_data.h"

struct TablePlot {
    bool active = false;  // --plot was given
    PlotRequest request;
    size_t x_column = 0;
    std::vector<size_t> y_columns;
    size_t status_column = 0;
    ChartData data;
};

// Finds the plot's variables among the columns of the table's header (the
// last column is the status). Returns true (an inactive plot when there is
// no --plot), or false with a one-line reason in `error` when a name is no
// variable or no column.
bool plot_begin(const PlotRequest& request, const CsvRecord& header, TablePlot& plot, std::string& error);

// Takes the x and y values of one output record.
void plot_add(TablePlot& plot, const CsvRecord& record);

// True when the chart is to take standard output in place of the CSV.
bool plot_takes_stdout(const PlotRequest& request);

// Draws the chart where it was asked for. Returns false (the reason on
// stderr, after `program`) when an output could not be written.
bool plot_finish(const TablePlot& plot, const char* program);
