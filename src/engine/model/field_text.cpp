// Helpers shared by the draw operations of every field.
#include "engine/model/field_text.h"

// Example: start 4, width 6 and length 12 give end 10, so the text is cut to 10 and the cursor
// pulled back to 10 at most. End is held to capacity so padding never runs past the buffer.
void fit_field(TextBuffer* text, int start, int width) {
    if (width < 0) return;
    int end = start + width;
    if (end > text->capacity) end = text->capacity;
    if (text->length > end) {
        text->length = static_cast<int16_t>(end);
        if (text->cursor > text->length) text->cursor = text->length;
    }
    text_pad(text, end);
}

const NumberFormat* value_format() { return full_precision ? &full_format : &sheet_format; }

void draw_plain_text(const char* string, TextBuffer* text, int width) {
    // Taking start before the append means only this field is cut, and text already in the buffer,
    // such as earlier columns, stays as it is.
    int start = text->length;
    text_append(text, string);
    fit_field(text, start, width);
}

void draw_buffer(const TextBuffer* source, TextBuffer* text, int width) {
    int start = text->length;
    if (source) text_append_bytes(text, source->data, source->length);
    fit_field(text, start, width);
}

void draw_name(const NameEntry* name, TextBuffer* text, int width) {
    draw_buffer(name ? name->text : nullptr, text, width);
}
