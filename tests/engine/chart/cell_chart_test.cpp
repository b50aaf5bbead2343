// The chart laid out in cells: a whole small chart against its golden
// lines (title, legend, ticks on both axes, the axes' titles), and the
// layout's promises at any size: the grid is the size asked (within the
// limits), tick labels never overlap, and a chart with no point still
// draws its axes.
#include "engine/chart/cell_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

constexpr double GAP = std::numeric_limits<double>::quiet_NaN();

ChartData two_series() {
    ChartData data;
    data.title = "Squares";
    data.x_name = "x";
    data.x_unit = "m";
    for (int i = 0; i <= 10; ++i) data.x.push_back(i);
    data.series.push_back({"sq", "m2", {}});
    data.series.push_back({"lin", "", {}});
    for (int i = 0; i <= 10; ++i) {
        data.series[0].y.push_back(i == 5 ? GAP : i * i);
        data.series[1].y.push_back(10.0 * i);
    }
    return data;
}

// At 40 × 12, the grid has a title, a legend with each series' marker and unit, y ticks at 0, 50
// and 100, x ticks at 0, 5 and 10, and the x axis title with its unit.
TEST(CellChart, GoldenAsciiChart) {
    std::vector<std::string> expected = {
        "                Squares",
        "* sq (m2)  o lin",
        "100+                                 oo",
        "   |                          ooooooo",
        "   |                   ooooooo***",
        " 50+                ooo   ****",
        "   |         ooooooo    **",
        "   |  ooooooo******",
        "  0+oo*******",
        "   ++----------------+----------------+-",
        "    0                5                10",
        "                   x (m)",
    };
    EXPECT_EQ(chart_lines(draw_chart(two_series(), 40, 12, DotStyle::Ascii)), expected);
}

// With one series, the legend has no marker, only the name and unit.
TEST(CellChart, GoldenBrailleChart) {
    ChartData data = two_series();
    data.series.pop_back();
    std::vector<std::string> expected = {
        "                Squares",
        "sq (m2)",
        "100┤                                ⢀⠔⠊",
        "   │                             ⢀⠤⠊⠁",
        "   │                          ⢀⡠⠒⠁",
        " 50┤                      ⢀⡠⠔⠊⠁",
        "   │                    ⠐⠊⠁",
        "   │             ⢀⡀",
        "  0┤⣀⣀⣀⣀⣀⡠⠤⠤⠤⠒⠒⠊⠉⠁",
        "   └┬────────────────┬────────────────┬─",
        "    0                5                10",
        "                   x (m)",
    };
    EXPECT_EQ(chart_lines(draw_chart(data, 40, 12, DotStyle::Braille)), expected);
}

TEST(CellChart, TheGridIsTheSizeAskedWithinTheLimits) {
    const struct {
        int cols, rows, want_cols, want_rows;
    } cases[] = {{80, 24, 80, 24}, {1, 1, CHART_MIN_COLS, CHART_MIN_ROWS}, {5000, 5000, CHART_MAX_COLS, CHART_MAX_ROWS}};
    for (const auto& c : cases) {
        ChartGrid grid = draw_chart(two_series(), c.cols, c.rows, DotStyle::Braille);
        EXPECT_EQ(grid.cols, c.want_cols);
        EXPECT_EQ(grid.rows, c.want_rows);
        EXPECT_EQ(grid.cells.size(), static_cast<size_t>(c.want_cols) * c.want_rows);
    }
}

TEST(CellChart, XLabelsStayApartAtEveryWidth) {
    ChartData data = two_series();
    // The x values run from 1234567.000 to 1234567.010, so every label is long.
    for (double& x : data.x) x = 1234567.0 + x * 0.001;  // long labels
    for (int cols = CHART_MIN_COLS; cols <= 200; cols += 7) {
        std::vector<std::string> lines = chart_lines(draw_chart(data, cols, 12, DotStyle::Ascii));
        // The line before last holds the x tick labels. Each blank-separated word must parse whole
        // as a number; if two labels touched, strtod would stop inside the word.
        std::istringstream labels(lines[lines.size() - 2]);
        EXPECT_LE(static_cast<int>(lines[lines.size() - 2].size()), cols) << cols;
        int count = 0;
        for (std::string label; labels >> label; ++count) {
            char* end;
            std::strtod(label.c_str(), &end);
            EXPECT_EQ(*end, '\0') << cols << ": labels run together: " << lines[lines.size() - 2];
        }
        EXPECT_GE(count, 1) << cols;
    }
}

// With every y missing, the y axis falls back to 0 to 1. There is no title line, so the legend "y"
// comes first.
TEST(CellChart, NoPointStillDrawsTheAxes) {
    ChartData data;
    data.x_name = "x";
    data.x = {1, 2};
    data.series.push_back({"y", "", {GAP, GAP}});
    std::vector<std::string> expected = {
        "y",
        "1.0+",
        "   |",
        "0.5+",
        "0.0+",
        "   ++-----------+-----------+-",
        "   0.0         0.5         1.0",
        "                x",
    };
    EXPECT_EQ(chart_lines(draw_chart(data, 30, 8, DotStyle::Ascii)), expected);
}

}  // namespace
