// Drawing on the text screen: writing and filling cells, copying rows,
// saving and restoring rectangles, the cell highlight, and the cursor.
//
// All coordinates are columns 0-79 and rows 0-24; a rectangle is column,
// row, width, height. Cells outside the screen are never touched: writes are
// clipped at the screen's edges. The cell highlight is the bar that marks
// the current field; while it is on, the attributes of its cells are stored
// with their nibbles swapped, and every write under it keeps it visible.
#pragma once

#include <cstdint>

// Flag kept for the configuration file; retrace synchronisation has no
// meaning on this host, so nothing else reads it. Never 1 when monochrome.
extern int16_t snow_check;

// The output position, where writes with a negative coordinate go.
extern int16_t output_column;
extern int16_t output_row;

// The cell highlight (columns inclusive).
extern int16_t highlight_row;
extern int16_t highlight_first;
extern int16_t highlight_last;
extern int16_t highlight_on;

// Readies the screen: clears the buffer, sets snow_check from the display
// (1 for colour, 0 for monochrome). The terminal itself is opened by
// terminal_start (terminal.h) or headless_start (render_headless.h) first.
void init_screen();

// Exit behaviour of the screen: clear to blanks in attribute 7, cursor at
// the top left, presented. Called by the exit handler.
void screen_exit();

// forget_highlight; every cell a blank in attribute 7; output position 0,0;
// hide_cursor.
void clear_screen();

void fill_rect(int column, int row, int width, int height, uint8_t attribute);

// Writes `length` bytes on one row. A negative column or row means the
// output position; otherwise the output position is first set to the place
// given. Either way the output column then advances by `length`.
void write_text(int column, int row, const uint8_t* text, int length, uint8_t attribute);
void write_text(int column, int row, const char* text, uint8_t attribute);  // NUL-terminated
void write_char(int column, int row, int character, uint8_t attribute);
void set_output_position(int column, int row);

// Copies `height` rows of `width` cells starting at `row` to the same
// columns starting at `destination_row` (overlap handled). Hides the
// highlight first; it stays off.
void move_rows(int column, int row, int width, int height, int destination_row);

// The bytes save_rect needs: four 16-bit words of highlight state, then
// width * height cells of two bytes.
constexpr int saved_rect_bytes(int width, int height) { return width * height * 2 + 8; }
// Stores the highlight state and the cells, then forget_highlight.
void save_rect(uint8_t* buffer, int column, int row, int width, int height);
// Brings back the highlight state and the cells saved by save_rect.
void restore_rect(const uint8_t* buffer, int column, int row, int width, int height);

// set_highlight hides the old bar and records the new span without showing
// it; show/hide swap the span's nibbles only when the state changes;
// forget_highlight turns it off without touching the cells.
void set_highlight(int column, int row, int width);
void show_highlight();
void hide_highlight();
void forget_highlight();

// The cursor: parked below the screen (hidden), or at the output position.
void hide_cursor();
void place_cursor();

// Shows the buffer on the terminal now (nothing for the headless backend
// beyond counting). The key reader presents before every wait; long
// operations get it through break_pending, as present_screen_if_due.
void present_screen();

// Presents only once the program has worked for WORK_FRAME_MS since the
// last present or the last key taken, so the screen of a key's answer goes
// out whole, as one frame, when the key is next waited for, and a long
// operation shows its progress at most once per WORK_FRAME_MS.
constexpr long WORK_FRAME_MS = 50;
void present_screen_if_due();

// Records that a key was handed to the program (the keyboard calls it).
void note_key_taken();
