// The help viewer's window frame, for every window drawn like it.
//
// The window is 52 columns wide from column 28 and fills all 25 rows: row 0
// the top border (optionally with a centred title), row 1 a key legend, row
// 2 a separator, rows 3 to 23 framed text rows, row 24 the bottom border;
// everything in attr_menu with the single-line box characters, except the
// legend's key names, which are in attr_key.
#pragma once

constexpr int VIEWER_LEFT = 28;
constexpr int VIEWER_WIDTH = 52;
constexpr int VIEWER_TEXT_COLUMN = 30;
constexpr int VIEWER_TEXT_WIDTH = 49;
constexpr int VIEWER_FIRST_TEXT_ROW = 3;
constexpr int VIEWER_LAST_TEXT_ROW = 23;
constexpr int VIEWER_MORE_COLUMN = 72;

// Draws the frame. The legend is written from column 31 in pieces separated
// by byte 1, alternately in attr_key and attr_menu beginning with attr_key.
// A title (may be null) is centred in the top border between blanks.
void draw_viewer_frame(const char* legend, const char* title);

// One framed text row: the bytes (may be null) cut to 49 characters.
void draw_viewer_row(int row, const unsigned char* text, int length);

// "(More)" in attr_key at column 72 of the row.
void draw_viewer_more(int row);
