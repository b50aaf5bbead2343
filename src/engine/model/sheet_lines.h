// The lines of a window as text: the title line, the column header line,
// the line of a row and the line of a form field, 80 characters each. The
// windows draw them, printing prints them, batch mode writes them out.
#pragma once

#include "engine/core/text.h"
#include "engine/model/sheet.h"

constexpr int FORM_LABEL_WIDTH = 29;  // form values start at this column
constexpr int FORM_VALUE_WIDTH = 50;

// The characters that fill the title line around the title (0xCD) and underline
// the column headers (0xC4); the configuration file may switch them to "=", "-".
extern unsigned char title_line_char;
extern unsigned char heading_line_char;

// The text of a window line as it is drawn, 80 characters, built in `text`
// (printing uses them too): the title line, the column header line, the line
// of a row (empty for an empty slot) and the line of a form field.
void compose_title_line(const SheetView* view, TextBuffer* text);
void compose_header_line(const SheetView* view, TextBuffer* text);
void compose_row_line(const SheetView* view, int row, TextBuffer* text);
void compose_form_line(const SheetView* view, int field, TextBuffer* text);
