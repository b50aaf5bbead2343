// Dots in character cells (see canvas.h).
#include "engine/chart/canvas.h"

#include <cstdlib>

namespace {

// The bit of a braille pattern for each dot of a cell, [row][column].
constexpr std::uint8_t BRAILLE_BITS[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// The empty braille pattern: a cell's dot bits are added to it, and since the bits fit in one byte
// every pattern stays within U+2800 to U+28FF.
constexpr char32_t BRAILLE_BLANK = 0x2800;
constexpr char32_t MARKERS[] = {U'*', U'o', U'x', U'#', U'@', U'%', U'&', U'='};  // none of the frame's

}  // namespace

// A negative series takes the first marker, and past the eighth the markers repeat, so series 8
// shows the same marker as series 0.
char32_t series_marker(int series) {
    constexpr int count = sizeof MARKERS / sizeof MARKERS[0];
    return MARKERS[(series < 0 ? 0 : series) % count];
}

DotCanvas::DotCanvas(int cols, int rows, DotStyle style)
    : cols_(cols < 1 ? 1 : cols),
      rows_(rows < 1 ? 1 : rows),
      style_(style),
      dots_across_(style == DotStyle::Braille ? 2 : 1),
      dots_down_(style == DotStyle::Braille ? 4 : 1),
      bits_(static_cast<size_t>(cols_) * rows_, 0),
      series_(static_cast<size_t>(cols_) * rows_, -1) {}

void DotCanvas::dot(int x, int y, int series) {
    if (x < 0 || y < 0 || x >= dot_width() || y >= dot_height()) return;
    // In braille, dot (5, 9) lands in cell row 9 / 4 = 2, column 5 / 2 = 2, at bit row 1, column
    // 1; in ASCII each dot is a whole cell with bit 1. The series is overwritten, so the last
    // series to draw in a cell owns it.
    size_t at = static_cast<size_t>(y / dots_down_) * cols_ + x / dots_across_;
    bits_[at] |= style_ == DotStyle::Braille ? BRAILLE_BITS[y % 4][x % 2] : 1;
    series_[at] = static_cast<std::int16_t>(series);
}

// Bresenham's line: every step moves one dot along the longer direction.
void DotCanvas::line(int x0, int y0, int x1, int y1, int series) {
    // dy is kept negative, so the error term starts as dx + dy; a step moves x, y or both
    // (diagonal), and the loop ends exactly on (x1, y1), with dots off the canvas dropped by
    // dot().
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        dot(x0, y0, series);
        if (x0 == x1 && y0 == y1) return;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// col and row must lie inside the canvas; they are not checked here.
ChartCell DotCanvas::cell(int col, int row) const {
    size_t at = static_cast<size_t>(row) * cols_ + col;
    if (bits_[at] == 0) return {};
    if (style_ == DotStyle::Braille) return {BRAILLE_BLANK + bits_[at], series_[at]};
    return {series_marker(series_[at]), series_[at]};
}
