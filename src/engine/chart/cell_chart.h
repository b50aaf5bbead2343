// A line chart laid out in character cells: the chart a terminal shows.
//
//   Fixed-rate loan repaid in equal monthly payments       <- title
//   payment                                                <- y title, or the legend
//   1400┤                                      ⢀⣀⠤⠔⠊
//       │                            ⣀⡠⠤⠒⠊⠉
//   1000┤              ⢀⣀⡠⠤⠔⠒⠊⠉
//       │ ⣀⣀⡠⠤⠤⠒⠒⠊⠉
//       └┬───────────┬───────────┬───────────┬─────
//        2           4           6           8          <- x ticks
//                          rate (%/yr)                 <- x title
//
// The y ticks stand at the left of the axis, the x ticks below it, both at
// round values (ticks.h). With more than one series a legend of markers
// and names takes the y title's line. The chart is cells in and cells out:
// no terminal, no escape sequences; each curve cell carries its series.
#pragma once

#include <string>
#include <vector>

#include "engine/chart/canvas.h"
#include "engine/chart/chart_data.h"

constexpr int CHART_MIN_COLS = 24;
constexpr int CHART_MIN_ROWS = 8;
constexpr int CHART_MAX_COLS = 1000;
constexpr int CHART_MAX_ROWS = 1000;

struct ChartGrid {
    int cols = 0;
    int rows = 0;
    std::vector<ChartCell> cells;  // row by row
    ChartCell& at(int col, int row) { return cells[static_cast<size_t>(row) * cols + col]; }
    const ChartCell& at(int col, int row) const { return cells[static_cast<size_t>(row) * cols + col]; }
};

// Draws every series of the data onto the canvas, the x range across its
// dots and the y range down them (the high end at the top): a line between
// the points of each run (chart_data.h), a lone dot for a run of one.
void draw_curves(DotCanvas& canvas, const ChartData& data, double x_low, double x_high, double y_low, double y_high);

// Draws the chart in `cols` x `rows` cells (clamped to the limits above).
// Data with no point gives the axes over 0 to 1 and no curve.
ChartGrid draw_chart(const ChartData& data, int cols, int rows, DotStyle style);

// The grid as UTF-8 lines, trailing blanks dropped, without line ends.
std::vector<std::string> chart_lines(const ChartGrid& grid);

// One code point as UTF-8.
std::string utf8_char(char32_t ch);
