// What a chart shows: one x column and one or more y series, as a table of
// cases gives them.
//
// A missing value (a row that failed, a symbolic or unknown value) is NaN
// and leaves a gap: no point, and no line to or from it. A line also stops
// where x turns back against the direction the series started in, so a
// grid of sweeps plotted against its inner sweep shows one curve per outer
// value instead of lines drawn back across the chart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ChartSeries {
    std::string name;
    std::string unit;  // the display unit, or empty
    std::vector<double> y;  // as many as the chart's x values
};

struct ChartData {
    std::string title;  // may be empty
    std::string x_name;
    std::string x_unit;
    std::vector<double> x;
    std::vector<ChartSeries> series;
};

// "name (unit)", or the name alone when there is no unit.
std::string axis_title(const std::string& name, const std::string& unit);

// The smallest and largest finite x, and of every series' finite y (a
// point counts only where both are finite). False when there is no point.
bool chart_x_range(const ChartData& data, double& low, double& high);
bool chart_y_range(const ChartData& data, double& low, double& high);

// A stretch of points drawn as one unbroken line: [first, last] indices.
struct ChartRun {
    size_t first;
    size_t last;
};

// The unbroken stretches of one series, in order; a point between two gaps
// is a run of its own.
std::vector<ChartRun> chart_runs(const std::vector<double>& x, const std::vector<double>& y);
