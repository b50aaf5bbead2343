// What --plot, --plot-size and --plot-file ask for.
//
//   --plot X:Y[,Y2...]      draw Y (and Y2...) against X from the solved table
//   --plot-size COLSxROWS   the chart's size in character cells
//   --plot-file FILE.svg    also write the chart as an SVG file
#pragma once

#include <string>
#include <vector>

struct PlotRequest {
    std::string x;               // empty when there is no --plot
    std::vector<std::string> y;  // at least one when x is given
    int cols = 0;                // 0: the terminal's size
    int rows = 0;
    std::string file;            // the SVG file, or empty
};

// Reads X:Y[,Y2...] into the request. Returns true, or false with a
// one-line reason in `error`.
bool parse_plot_columns(const std::string& text, PlotRequest& plot, std::string& error);

// Reads COLSxROWS (within the chart's limits) into the request.
bool parse_plot_size(const std::string& text, PlotRequest& plot, std::string& error);
