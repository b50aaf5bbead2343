// The dot canvas and the curves drawn on it, against golden cell grids: a
// line, a step, a gap and a flat series, in braille and in ASCII; and the
// runs that decide where a line is broken.
#include "engine/chart/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/chart/cell_chart.h"
#include "engine/chart/chart_data.h"

namespace {

// NaN marks a missing value: a failed row, or no point at that x.
constexpr double GAP = std::numeric_limits<double>::quiet_NaN();

// The canvas's cells as lines of UTF-8, blanks kept, ended by "|".
std::vector<std::string> cell_lines(const DotCanvas& canvas) {
    // Each line ends in "|", so trailing blanks still show when lines are compared.
    std::vector<std::string> lines;
    for (int r = 0; r < canvas.rows(); ++r) {
        std::string line;
        for (int c = 0; c < canvas.cols(); ++c) line += utf8_char(canvas.cell(c, r).ch);
        lines.push_back(line + "|");
    }
    return lines;
}

// One series drawn on a canvas of `cols` x `rows` cells over the data's
// own range (y over 0 to 1 when `y_range` is not given).
std::vector<std::string> drawn(std::vector<double> x, std::vector<double> y, int cols, int rows, DotStyle style,
                               double y_low = 0, double y_high = 1) {
    // The x range runs from the first to the last x, so every case lists x in ascending order.
    ChartData data;
    data.x = x;
    data.series.push_back({"y", "", y});
    DotCanvas canvas(cols, rows, style);
    // The data's range is mapped onto the whole canvas, from x.front() to x.back() across and from
    // y_low to y_high up.
    draw_curves(canvas, data, x.front(), x.back(), y_low, y_high);
    return cell_lines(canvas);
}

// A braille cell holds 2 × 4 dots. So 4 × 2 cells give 8 × 8 dots, and the rising line crosses
// them diagonally. In ASCII, each cell is one dot.
TEST(DotCanvas, GoldenCurves) {
    const struct {
        const char* what;
        std::vector<double> x, y;
        int cols, rows;
        DotStyle style;
        std::vector<std::string> cells;
    } cases[] = {
        {"a rising line", {0, 1}, {0, 1}, 4, 2, DotStyle::Braille,
         {"  ⡠⠊|",
          "⡠⠊  |"}},
        {"a step", {0, 1, 1, 2}, {0, 0, 1, 1}, 4, 2, DotStyle::Braille,
         {"  ⡏⠉|",
          "⣀⣀⡇ |"}},
        {"a gap", {0, 1, 2, 3, 4}, {0, 0, GAP, 1, 1}, 5, 2, DotStyle::Braille,
         {"   ⠈⠉|",
          "⣀⡀   |"}},
        {"a flat series", {0, 1, 2}, {0.5, 0.5, 0.5}, 4, 2, DotStyle::Braille,
         {"    |",
          "⠉⠉⠉⠉|"}},
        {"a lone point between gaps", {0, 1, 2}, {GAP, 1, GAP}, 3, 1, DotStyle::Braille,
         {" ⠈ |"}},
        {"a rising line in ASCII", {0, 1}, {0, 1}, 4, 4, DotStyle::Ascii,
         {"   *|", "  * |", " *  |", "*   |"}},
        {"a gap in ASCII", {0, 1, 2, 3, 4}, {0, 0, GAP, 1, 1}, 5, 2, DotStyle::Ascii,
         {"   **|", "**   |"}},
    };
    for (const auto& c : cases) EXPECT_EQ(drawn(c.x, c.y, c.cols, c.rows, c.style), c.cells) << c.what;
}

// Dots are set row by row, two per row. After the k-th dot the pattern has k bits set, k = 2y + x
// + 1, so no two dots share a bit. The cell's value minus U+2800 (the start of Unicode braille) is
// that bit pattern.
TEST(DotCanvas, EveryBrailleDotHasItsOwnBit) {
    DotCanvas canvas(1, 1, DotStyle::Braille);
    char32_t seen = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) {
            canvas.dot(x, y, 0);
            char32_t now = canvas.cell(0, 0).ch - 0x2800;
            EXPECT_EQ(__builtin_popcount(now), 2 * y + x + 1) << x << "," << y;
            seen = now;
        }
    // All eight dots give 0xFF, the full cell ⣿.
    EXPECT_EQ(seen, 0xFFu);
    // Dots outside the canvas are dropped, so the full cell stays as it is.
    canvas.dot(-1, 0, 0);  // outside: ignored, not written over a neighbour
    canvas.dot(2, 0, 0);
    canvas.dot(0, 4, 0);
    EXPECT_EQ(canvas.cell(0, 0).ch, U'⣿');
}

// In ASCII, each cell shows the marker of the series that drew it ('o' for series 1, 'x' for 2). A
// blank cell has series -1.
TEST(DotCanvas, CellsKeepTheSeriesThatDrewThem) {
    DotCanvas canvas(3, 1, DotStyle::Ascii);
    canvas.dot(0, 0, 1);
    canvas.dot(2, 0, 2);
    EXPECT_EQ(canvas.cell(0, 0), (ChartCell{U'o', 1}));
    EXPECT_EQ(canvas.cell(1, 0), (ChartCell{U' ', -1}));
    EXPECT_EQ(canvas.cell(2, 0), (ChartCell{U'x', 2}));
}

// The cases cover each boundary where UTF-8 grows from one to two, three and four bytes.
TEST(DotCanvas, CellsAreEncodedAsUtf8) {
    const struct {
        char32_t ch;
        const char* bytes;
    } cases[] = {
        {U'a', "a"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
        {U'⣿', "\xE2\xA3\xBF"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_char(c.ch), c.bytes) << static_cast<unsigned>(c.ch);
}

// Runs are inclusive index pairs. A NaN in x or y ends a run. So does x turning back, as when a
// grid starts its inner sweep over again. Equal x does not break a run.
TEST(ChartRuns, GapsAndTurnsBackBreakTheLine) {
    const struct {
        const char* what;
        std::vector<double> x, y;
        std::vector<std::pair<size_t, size_t>> runs;
    } cases[] = {
        {"unbroken", {1, 2, 3}, {1, 2, 3}, {{0, 2}}},
        {"a gap in y", {1, 2, 3, 4}, {1, GAP, 3, 4}, {{0, 0}, {2, 3}}},
        {"a gap in x", {1, GAP, 3, 4}, {1, 2, 3, 4}, {{0, 0}, {2, 3}}},
        {"a grid's inner sweep", {1, 2, 3, 1, 2, 3}, {1, 2, 3, 4, 5, 6}, {{0, 2}, {3, 5}}},
        {"descending x", {3, 2, 1, 3, 2, 1}, {1, 2, 3, 4, 5, 6}, {{0, 2}, {3, 5}}},
        {"equal x goes on", {1, 1, 2}, {1, 2, 3}, {{0, 2}}},
        {"nothing", {1, 2}, {GAP, GAP}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<size_t, size_t>> runs;
        for (const ChartRun& r : chart_runs(c.x, c.y)) runs.push_back({r.first, r.last});
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

}  // namespace
