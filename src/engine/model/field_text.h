// Helpers shared by the draw operations of every field.
//
// A field's draw appends its text and then fits it to the width it was given:
// cut to that many characters and padded with blanks. A width of -1 leaves the
// text as it is.
#pragma once

#include "engine/core/format.h"
#include "engine/core/text.h"

// Cuts the text appended since `start` to `width` characters and pads it with
// blanks to that width; nothing for a negative width.
void fit_field(TextBuffer* text, int start, int width);

// The format of the variable fields' numbers: full_format while full_precision
// is set (editing, the status line, copies), sheet_format otherwise.
const NumberFormat* value_format();

// Appends a C string and fits it.
void draw_plain_text(const char* string, TextBuffer* text, int width);
// Appends a text buffer (may be null) and fits it.
void draw_buffer(const TextBuffer* source, TextBuffer* text, int width);
// Appends an interned name (may be null) and fits it.
void draw_name(const NameEntry* name, TextBuffer* text, int width);
