// The video memory: an 80 x 25 text screen held in memory.
//
// Each cell is two bytes, a code page 437 character then an attribute
// (foreground colour in the low nibble with its bright bit, background in
// the high nibble); a row is 160 bytes and the cell of a column and row sits
// at byte row * 160 + column * 2. Every drawing operation of the program
// works on this buffer; a renderer (renderer.h) shows it on the terminal or
// keeps it for tests. The hardware cursor is a column and row too; a row
// below the screen (27) means hidden.
#pragma once

#include <cstdint>

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_ROW_BYTES = SCREEN_COLUMNS * 2;
constexpr int SCREEN_BYTES = SCREEN_ROWS * SCREEN_ROW_BYTES;
constexpr int CURSOR_HIDDEN_ROW = 27;

extern uint8_t video_memory[SCREEN_BYTES];

// The hardware cursor.
extern int16_t cursor_column;
extern int16_t cursor_row;

// The cell at a column and row (both must be on the screen).
inline uint8_t& cell_char(int column, int row) { return video_memory[row * SCREEN_ROW_BYTES + column * 2]; }
inline uint8_t& cell_attr(int column, int row) { return video_memory[row * SCREEN_ROW_BYTES + column * 2 + 1]; }

// 1 when the cursor is on the screen (not parked below it).
inline int cursor_visible() {
    return cursor_row >= 0 && cursor_row < SCREEN_ROWS && cursor_column >= 0 && cursor_column < SCREEN_COLUMNS;
}
