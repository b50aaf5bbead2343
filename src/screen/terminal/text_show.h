// Showing text buffers on the screen.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

// write_text of the whole text.
void text_show(int column, int row, const TextBuffer* buffer, uint8_t attribute);

// Writes the text from `start` (at most `width` characters), then blanks to
// fill the width, all in `attribute`. When 0 <= cursor_offset <= width the
// output position is left at column + cursor_offset on that row, so that a
// following place_cursor shows the cursor there.
void text_show_field(int column, int row, int width, const TextBuffer* buffer, int start, int cursor_offset,
                     uint8_t attribute);

// A line of `width` columns from column 0: the first `split` columns (text
// from position 0) in `first`, the rest (text from position `split`) in
// `second`, both blank-filled. A split of 0 shows it all in `first`.
void text_show_split(int row, int width, const TextBuffer* buffer, uint8_t first, int split, uint8_t second);
