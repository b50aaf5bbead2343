// A surface of dots drawn in character cells: what a chart's curves are
// drawn on.
//
// In the braille style each cell holds 2 x 4 dots and shows them as one
// Unicode braille pattern (U+2800 to U+28FF), so a terminal line shows four
// rows of dots; in the ASCII style each cell is one dot, shown as its
// series' marker ("*", "o", "x", ...). Every cell remembers the series that
// last drew in it, for the caller to colour. The canvas knows no terminal:
// cells come out, and whoever shows them decides how.
#pragma once

#include <cstdint>
#include <vector>

enum class DotStyle { Braille, Ascii };

// One character cell of a chart: a code point and the series that drew it
// (-1 for axes, labels and blanks).
struct ChartCell {
    char32_t ch = U' ';
    int series = -1;
    bool operator==(const ChartCell&) const = default;
};

// The marker of a series in the ASCII style (and in a legend there).
char32_t series_marker(int series);

class DotCanvas {
public:
    // A canvas of `cols` x `rows` cells (both at least 1).
    DotCanvas(int cols, int rows, DotStyle style);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // Dots across and down: 2 and 4 per cell in braille, 1 in ASCII.
    int dot_width() const { return cols_ * dots_across_; }
    int dot_height() const { return rows_ * dots_down_; }

    // Sets the dot at (x, y), counted from the top left; a dot outside the
    // canvas is ignored.
    void dot(int x, int y, int series);
    // Sets every dot on the straight line between the two dots (both ends
    // included).
    void line(int x0, int y0, int x1, int y1, int series);

    // The cell as drawn: a space where no dot is set.
    ChartCell cell(int col, int row) const;

private:
    int cols_, rows_;
    DotStyle style_;
    int dots_across_, dots_down_;
    std::vector<std::uint8_t> bits_;  // the dots of each cell, row by row
    std::vector<std::int16_t> series_;
};
