// Laying a line chart out in character cells (see cell_chart.h).
#include "engine/chart/cell_chart.h"

#include <algorithm>
#include <cmath>

#include "engine/chart/ticks.h"

namespace {

// The characters of the frame in each style.
struct Frame {
    // legend is the marker shown before each series' name in the braille style.
    char32_t vertical, horizontal, corner, y_tick, x_tick, legend;
};
constexpr Frame UNICODE_FRAME = {U'│', U'─', U'└', U'┤', U'┬', U'⣿'};
constexpr Frame ASCII_FRAME = {U'|', U'-', U'+', U'+', U'+', U'*'};

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for itself as "?".
std::u32string decode(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xxxxxxx none, 110xxxxx
        // one, 1110xxxx two, 11110xxx three; a stray continuation byte or any other lead gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // All the continuation bytes must lie inside the text before they are read.
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3F);
        }
        // Control characters and DEL also become "?", so no label can move the cursor; an invalid
        // lead skips only its own byte, and the next byte is tried as a new lead.
        if (!valid || ch < 0x20 || ch == 0x7F) {
            out += U'?';
            ++i;
        } else {
            out += ch;
            i += extra + 1;
        }
    }
    return out;
}

// Writes the text from (col, row) rightwards, cut at the grid's edge;
// returns the column after it.
int put_text(ChartGrid& grid, int col, int row, const std::u32string& text, int series = -1) {
    // A negative starting column still counts up, so text starting left of the grid shows only its
    // tail.
    for (char32_t ch : text) {
        if (col >= grid.cols) break;
        if (col >= 0) grid.at(col, row) = {ch, series};
        ++col;
    }
    return col;
}

// Each code point is taken as one column wide.
int width(const std::u32string& text) { return static_cast<int>(text.size()); }

// A value's dot on an axis of `dots` dots from `low` to `high`.
int dot_at(double value, double low, double high, int dots) {
    // low maps to dot 0 and high to dot dots - 1; for example 5 on an axis from 0 to 10 with 21
    // dots gives 5 / 10 * 20 = dot 10.
    return static_cast<int>(std::lround((value - low) / (high - low) * (dots - 1)));
}

// The x ticks: at most 12, and as many as fit with their labels a blank apart.
AxisTicks x_ticks(double low, double high, int cols) {
    // The limit starts at one tick per 8 columns, clamped to 2..12, and shrinks by a third until
    // the labels, each with two columns to spare, fit: 100 columns try 12, 8, 5, 3, then 2, which
    // is returned whatever its width.
    for (int most = std::clamp(cols / 8, 2, 12);; most = most * 2 / 3) {
        AxisTicks ticks = choose_ticks(low, high, most);
        int widest = 0;
        for (double v : ticks.values) widest = std::max(widest, width(decode(tick_label(v, ticks.step))));
        if (most <= 2 || static_cast<int>(ticks.values.size()) * (widest + 2) <= cols) return ticks;
    }
}

// The legend: each series' marker and its name and unit, two blanks apart.
void put_legend(ChartGrid& grid, int row, const ChartData& data, DotStyle style) {
    int col = 0;
    for (size_t s = 0; s < data.series.size(); ++s) {
        int series = static_cast<int>(s);
        // In braille every series shares one full-cell marker and differs only in the series
        // number given for colouring; in ASCII each has its own marker.
        char32_t marker = style == DotStyle::Braille ? UNICODE_FRAME.legend : series_marker(series);
        col = put_text(grid, col, row, std::u32string(1, marker), series);
        std::u32string label(U" ");  // built by appending: GCC 12 warns falsely at -O3
        label.append(decode(axis_title(data.series[s].name, data.series[s].unit))).append(U"  ");
        col = put_text(grid, col, row, label);
    }
}

}  // namespace

// Encodes as UTF-8 in one to four bytes; braille patterns and the Unicode frame characters lie
// below U+10000 and take three.
std::string utf8_char(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

void draw_curves(DotCanvas& canvas, const ChartData& data, double x_low, double x_high, double y_low, double y_high) {
    int across = canvas.dot_width(), down = canvas.dot_height();
    for (size_t s = 0; s < data.series.size(); ++s) {
        const std::vector<double>& y = data.series[s].y;
        int series = static_cast<int>(s);
        for (const ChartRun& run : chart_runs(data.x, y)) {
            int px = dot_at(data.x[run.first], x_low, x_high, across);
            // The y value is flipped as y_high - y + y_low so the largest value reaches dot row 0
            // at the top; the first point of a run is dotted on its own so a run of one point
            // still shows.
            int py = dot_at(y_high - y[run.first] + y_low, y_low, y_high, down);
            canvas.dot(px, py, series);
            for (size_t i = run.first + 1; i <= run.last; ++i) {
                int qx = dot_at(data.x[i], x_low, x_high, across);
                int qy = dot_at(y_high - y[i] + y_low, y_low, y_high, down);
                canvas.line(px, py, qx, qy, series);
                px = qx;
                py = qy;
            }
        }
    }
}

ChartGrid draw_chart(const ChartData& data, int cols, int rows, DotStyle style) {
    ChartGrid grid;
    grid.cols = std::clamp(cols, CHART_MIN_COLS, CHART_MAX_COLS);
    grid.rows = std::clamp(rows, CHART_MIN_ROWS, CHART_MAX_ROWS);
    grid.cells.assign(static_cast<size_t>(grid.cols) * grid.rows, ChartCell{});
    const Frame& frame = style == DotStyle::Braille ? UNICODE_FRAME : ASCII_FRAME;

    // top counts the rows above the plot taken by the title and the legend or axis title.
    int top = 0;
    if (!data.title.empty()) {
        std::u32string title = decode(data.title);
        put_text(grid, std::max(0, (grid.cols - width(title)) / 2), top++, title);
    }
    // Several series get a legend; a single series gets its axis title on that row instead.
    if (data.series.size() > 1)
        put_legend(grid, top++, data, style);
    else if (data.series.size() == 1)
        put_text(grid, 0, top++, decode(axis_title(data.series[0].name, data.series[0].unit)));
    // The last three rows hold the x axis, its labels and its title.
    int axis_row = grid.rows - 3;
    int plot_rows = axis_row - top;

    double x_low = 0, x_high = 1, y_low = 0, y_high = 1;
    chart_x_range(data, x_low, x_high);
    chart_y_range(data, y_low, y_high);
    // About one y tick per three plot rows, and never fewer than 3.
    AxisTicks y = choose_ticks(y_low, y_high, std::max(3, plot_rows / 3 + 1));
    std::vector<std::u32string> y_labels;
    int left = 0;  // the axis's column: the widest y label's width
    for (double v : y.values) {
        y_labels.push_back(decode(tick_label(v, y.step)));
        left = std::max(left, width(y_labels.back()));
    }
    // The y labels may take at most a third of the width; a wider label starts at a column below 0
    // and loses its leading characters.
    left = std::min(left, grid.cols / 3);
    // One column goes to the y axis itself.
    int plot_cols = grid.cols - left - 2;  // a blank column at the right for the last x label
    AxisTicks x = x_ticks(x_low, x_high, plot_cols);

    DotCanvas canvas(plot_cols, plot_rows, style);
    // Curves are scaled to the ticks' range, the same one the ticks are placed on, so both line
    // up.
    draw_curves(canvas, data, x.low, x.high, y.low, y.high);
    for (int r = 0; r < plot_rows; ++r)
        for (int c = 0; c < plot_cols; ++c) grid.at(left + 1 + c, top + r) = canvas.cell(c, r);

    // Dots per cell: 4 down and 2 across in braille, 1 and 1 in ASCII; a tick's dot divided by
    // these gives its cell.
    int dots_down = canvas.dot_height() / plot_rows, dots_across = canvas.dot_width() / plot_cols;
    for (int r = top; r < axis_row; ++r) grid.at(left, r) = {frame.vertical, -1};
    for (size_t k = 0; k < y.values.size(); ++k) {
        // The same flip as the curves, so each y tick meets the row its value is drawn on.
        int row = top + dot_at(y.high - y.values[k] + y.low, y.low, y.high, canvas.dot_height()) / dots_down;
        grid.at(left, row) = {frame.y_tick, -1};
        put_text(grid, left - width(y_labels[k]), row, y_labels[k]);
    }
    grid.at(left, axis_row) = {frame.corner, -1};
    for (int c = left + 1; c < grid.cols; ++c) grid.at(c, axis_row) = {frame.horizontal, -1};
    int free_from = 0;  // the first column a further x label may use
    for (double v : x.values) {
        int col = left + 1 + dot_at(v, x.low, x.high, canvas.dot_width()) / dots_across;
        grid.at(col, axis_row) = {frame.x_tick, -1};
        std::u32string label = decode(tick_label(v, x.step));
        // The label is centred on its tick but kept inside the grid; one that would start before
        // free_from is left out, so labels stay at least one blank apart.
        int start = std::clamp(col - (width(label) - 1) / 2, 0, grid.cols - width(label));
        if (start < free_from) continue;
        free_from = put_text(grid, start, axis_row + 1, label) + 1;
    }
    std::u32string x_title = decode(axis_title(data.x_name, data.x_unit));
    // The x title is centred under the plot area, not under the whole grid.
    put_text(grid, std::max(0, left + 1 + (plot_cols - width(x_title)) / 2), axis_row + 2, x_title);
    return grid;
}

std::vector<std::string> chart_lines(const ChartGrid& grid) {
    std::vector<std::string> lines;
    for (int r = 0; r < grid.rows; ++r) {
        std::string line;
        int end = grid.cols;
        while (end > 0 && grid.at(end - 1, r).ch == U' ') --end;
        for (int c = 0; c < end; ++c) line += utf8_char(grid.at(c, r).ch);
        lines.push_back(line);
    }
    return lines;
}
