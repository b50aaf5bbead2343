// The text screen's drawing operations on the video memory.
//
// Writes clip at the screen's edges. The cell highlight lives in the cells:
// while it is on, the span's attributes are stored with their nibbles
// swapped, and every write into the span swaps the new attribute too, so the
// bar stays visible under anything written there.
#include "screen/terminal/screen.h"

#include <cstring>
#include <ctime>

#include "screen/terminal/attributes.h"
#include "screen/terminal/renderer.h"
#include "screen/terminal/screen_buffer.h"

uint8_t video_memory[SCREEN_BYTES];
int16_t cursor_column = 0;
int16_t cursor_row = CURSOR_HIDDEN_ROW;

int16_t snow_check = 0;
int16_t output_column = 0;
int16_t output_row = 0;
int16_t highlight_row = 0;
int16_t highlight_first = 0;
// First 0 and last -1 make an empty span, so swap_span touches no cell until set_highlight records
// a real one.
int16_t highlight_last = -1;
int16_t highlight_on = 0;

namespace {

bool on_screen(int column, int row) {
    return column >= 0 && column < SCREEN_COLUMNS && row >= 0 && row < SCREEN_ROWS;
}

bool under_highlight(int column, int row) {
    return highlight_on && row == highlight_row && column >= highlight_first && column <= highlight_last;
}

void put_cell(int column, int row, uint8_t character, uint8_t attribute) {
    if (!on_screen(column, row)) return;
    cell_char(column, row) = character;
    // Under a shown bar the attribute is stored swapped: 0x1E is stored as 0xE1, so the bar stays
    // visible over the new character.
    cell_attr(column, row) = under_highlight(column, row) ? swap_nibbles(attribute) : attribute;
}

// Swapping twice restores the cells, so this must run only on a change of highlight_on.
// show_highlight and hide_highlight check that flag for this reason.
void swap_span() {
    for (int c = highlight_first; c <= highlight_last; ++c)
        if (on_screen(c, highlight_row)) cell_attr(c, highlight_row) = swap_nibbles(cell_attr(c, highlight_row));
}

// Where a write starts: the place given, or the output position for a
// negative coordinate.
void start_at(int column, int row) {
    // Both coordinates must be non-negative to move the output position. The call (-1, 5) keeps
    // both the old output column and the old row.
    if (column >= 0 && row >= 0) {
        output_column = static_cast<int16_t>(column);
        output_row = static_cast<int16_t>(row);
    }
}

}  // namespace

void init_screen() {
    snow_check = active_renderer()->has_colours() && !is_monochrome() ? 1 : 0;
    clear_screen();
}

void screen_exit() {
    clear_screen();
    cursor_column = 0;
    cursor_row = 0;
    present_screen();
}

void clear_screen() {
    // The loop below overwrites the bar's swapped cells, so the highlight is dropped without
    // swapping them back.
    forget_highlight();
    for (int i = 0; i < SCREEN_BYTES; i += 2) {
        video_memory[i] = ' ';
        video_memory[i + 1] = ATTR_PLAIN;
    }
    output_column = 0;
    output_row = 0;
    hide_cursor();
}

void fill_rect(int column, int row, int width, int height, uint8_t attribute) {
    // A width or height of zero or less draws nothing. Cells off the screen are dropped by
    // put_cell.
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c) put_cell(c, r, ' ', attribute);
}

void write_text(int column, int row, const uint8_t* text, int length, uint8_t attribute) {
    start_at(column, row);
    // Characters past column 79 are dropped, but the output column still advances by the full
    // length: writing 10 bytes from column 75 leaves output_column at 85.
    for (int i = 0; i < length; ++i) put_cell(output_column + i, output_row, text[i], attribute);
    if (length > 0) output_column = static_cast<int16_t>(output_column + length);
}

void write_text(int column, int row, const char* text, uint8_t attribute) {
    write_text(column, row, reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)), attribute);
}

void write_char(int column, int row, int character, uint8_t attribute) {
    start_at(column, row);
    put_cell(output_column, output_row, static_cast<uint8_t>(character), attribute);
    // The output column advances even when the cell was off the screen and nothing was written.
    output_column = static_cast<int16_t>(output_column + 1);
}

void set_output_position(int column, int row) {
    output_column = static_cast<int16_t>(column);
    output_row = static_cast<int16_t>(row);
}

void move_rows(int column, int row, int width, int height, int destination_row) {
    hide_highlight();
    // Left clipping keeps the right edge: column -3 with width 10 becomes column 0 with width 7.
    // Rows are clipped one by one in copy_row.
    if (column < 0) {
        width += column;
        column = 0;
    }
    if (column + width > SCREEN_COLUMNS) width = SCREEN_COLUMNS - column;
    if (width <= 0 || height <= 0) return;
    auto copy_row = [&](int i) {
        int from = row + i, to = destination_row + i;
        if (from < 0 || from >= SCREEN_ROWS || to < 0 || to >= SCREEN_ROWS) return;
        // Each cell is two bytes, so one row span is width * 2 bytes. memmove is used because the
        // span may overlap the row being copied.
        std::memmove(&cell_char(column, to), &cell_char(column, from), static_cast<std::size_t>(width) * 2);
    };
    // Moving down copies from the last row up, so no source row is overwritten before it is read:
    // rows 2-4 to rows 3-5 copy row 4 to row 5 first.
    if (row < destination_row)
        for (int i = height - 1; i >= 0; --i) copy_row(i);
    else
        for (int i = 0; i < height; ++i) copy_row(i);
}

namespace {

// The low byte is stored first whatever the host's byte order, so get_word reads the value back
// the same way.
void put_word(uint8_t* at, int16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int16_t get_word(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

}  // namespace

void save_rect(uint8_t* buffer, int column, int row, int width, int height) {
    // The saved cells keep the bar's swapped attributes. Restoring the highlight state with them
    // brings the bar back consistent.
    put_word(buffer, highlight_row);
    put_word(buffer + 2, highlight_first);
    put_word(buffer + 4, highlight_last);
    put_word(buffer + 6, highlight_on);
    uint8_t* cell = buffer + 8;
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c, cell += 2) {
            bool in = on_screen(c, r);
            // Off-screen cells are stored as plain blanks, so the buffer always holds width *
            // height cells.
            cell[0] = in ? cell_char(c, r) : ' ';
            cell[1] = in ? cell_attr(c, r) : ATTR_PLAIN;
        }
    // The saved area is then drawn over, and writes there must not be swapped by a bar that is no
    // longer drawn.
    forget_highlight();
}

void restore_rect(const uint8_t* buffer, int column, int row, int width, int height) {
    highlight_row = get_word(buffer);
    highlight_first = get_word(buffer + 2);
    highlight_last = get_word(buffer + 4);
    highlight_on = get_word(buffer + 6);
    const uint8_t* cell = buffer + 8;
    for (int r = row; r < row + height; ++r)
        for (int c = column; c < column + width; ++c, cell += 2) {
            // The loop still advances `cell` for a skipped cell, which keeps the layout of
            // save_rect. The width and height must match those given to save_rect.
            if (!on_screen(c, r)) continue;
            cell_char(c, r) = cell[0];
            cell_attr(c, r) = cell[1];  // stored as they were, bar included
        }
}

void set_highlight(int column, int row, int width) {
    // The old bar's cells get their normal attributes back before the span moves. A width of 0
    // gives last = first - 1, an empty span.
    hide_highlight();
    highlight_row = static_cast<int16_t>(row);
    highlight_first = static_cast<int16_t>(column);
    highlight_last = static_cast<int16_t>(column + width - 1);
}

void show_highlight() {
    if (highlight_on) return;
    swap_span();
    highlight_on = 1;
}

void hide_highlight() {
    if (!highlight_on) return;
    swap_span();
    highlight_on = 0;
}

// Only for cells already replaced; swapping them again would corrupt their attributes.
void forget_highlight() { highlight_on = 0; }

void hide_cursor() {
    cursor_column = 0;
    cursor_row = CURSOR_HIDDEN_ROW;
}

void place_cursor() {
    cursor_column = output_column;
    cursor_row = output_row;
}

namespace {

long last_current_ms = 0;  // the last present, or the last key taken if later

long monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The monotonic clock does not jump when the wall clock is changed, so the differences in
    // present_screen_if_due stay accurate.
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

}  // namespace

void present_screen() {
    active_renderer()->present();
    last_current_ms = monotonic_ms();
}

void present_screen_if_due() {
    // After a present at 1000 ms, a call at 1030 ms does nothing and a call at 1050 ms presents.
    if (monotonic_ms() - last_current_ms >= WORK_FRAME_MS) present_screen();
}

// The timer is reset without presenting, so the work that answers a key is timed from the moment
// the key was taken.
void note_key_taken() { last_current_ms = monotonic_ms(); }
