// Text buffers on the screen: whole, as a blank-filled field, and split in
// two attributes (the status line and the input line).
#include "screen/terminal/text_show.h"

#include "screen/terminal/screen.h"

void text_show(int column, int row, const TextBuffer* buffer, uint8_t attribute) {
    write_text(column, row, buffer->data, buffer->length, attribute);
}

void text_show_field(int column, int row, int width, const TextBuffer* buffer, int start, int cursor_offset,
                     uint8_t attribute) {
    if (start < 0) start = 0;
    if (start > buffer->length) start = buffer->length;
    int shown = buffer->length - start;
    if (shown > width) shown = width;
    if (shown < 0) shown = 0;
    write_text(column, row, buffer->data + start, shown, attribute);
    if (width > shown) fill_rect(column + shown, row, width - shown, 1, attribute);
    if (cursor_offset >= 0 && cursor_offset <= width) set_output_position(column + cursor_offset, row);
}

void text_show_split(int row, int width, const TextBuffer* buffer, uint8_t first, int split, uint8_t second) {
    if (split == 0) {
        text_show_field(0, row, width, buffer, 0, -1, first);
        return;
    }
    // Text shorter than the split still shows blanks in both attributes.
    int second_start = split < buffer->length ? split : buffer->length;
    text_show_field(0, row, split, buffer, 0, -1, first);
    if (width > split) text_show_field(split, row, width - split, buffer, second_start, -1, second);
}
