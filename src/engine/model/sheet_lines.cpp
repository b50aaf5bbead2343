// Composing a window's lines as text (see sheet_lines.h).
#include "engine/model/sheet_lines.h"

// Used only as fill characters; a title or header text is never replaced by them.
unsigned char title_line_char = 0xCD;
unsigned char heading_line_char = 0xC4;

namespace {

constexpr int TITLE_LEAD = 20;  // line characters before the title

// The first screen column of a column (the previous column's right edge).
int column_start(const SheetClass* sheetClass, int column) {
    // For example, column 2 (Name) starts at 13, the right edge of Input.
    return column > 0 ? sheetClass->columns[column - 1].rightEdge : 0;
}

}  // namespace

// The line is 20 fill characters, then a blank, then the title, so at most 59 title characters fit
// before the cut at 80.
void compose_title_line(const SheetView* view, TextBuffer* text) {
    const SheetClass* sheetClass = view->sheet->sheetClass;
    text_clear(text);
    text_pad_with(text, TITLE_LEAD, title_line_char);
    text_append_char(text, ' ');
    if (sheetClass->drawTitle)
        sheetClass->drawTitle(view->sheet, text);
    else if (sheetClass->title)
        text_append(text, sheetClass->title);
    if (text->length > 80) text->length = 80;
    text_pad_with(text, 80, title_line_char);
}

void compose_header_line(const SheetView* view, TextBuffer* text) {
    const SheetClass* sheetClass = view->sheet->sheetClass;
    text_clear(text);
    // fieldTitle appends at the current length, which the previous pad left at this column's
    // start. Each title is cut to end - 1 and filled with heading_line_char up to there, then
    // padded to the right edge, which keeps a gap between columns.
    for (int i = 0; i < sheetClass->columnCount; ++i) {
        int end = sheetClass->columns[i].rightEdge;
        if (sheetClass->fieldTitle) sheetClass->fieldTitle(0, i, text);
        if (text->length > end - 1) text->length = static_cast<int16_t>(end - 1);
        text_pad_with(text, end - 1, heading_line_char);
        text_pad(text, end);
    }
    text_pad(text, 80);
}

void compose_form_line(const SheetView* view, int field, TextBuffer* text) {
    const SheetClass* sheetClass = view->sheet->sheetClass;
    text_clear(text);
    // A field index out of range gives a blank 80-character line. Otherwise the label is cut or
    // padded to 29 characters and the value is drawn with width 50, then cut at 79.
    if (field >= 0 && field < sheetClass->formFieldCount) {
        if (sheetClass->fieldTitle) sheetClass->fieldTitle(1, field, text);
        if (text->length > FORM_LABEL_WIDTH) text->length = FORM_LABEL_WIDTH;
        text_pad(text, FORM_LABEL_WIDTH);
        void* subject = view->sheet->subject;
        const FieldDescriptor* descriptor = &sheetClass->formFields[field];
        // Nothing is drawn when the sheet has no subject, so the line shows only the label.
        if (subject && descriptor->draw) descriptor->draw(subject, text, FORM_VALUE_WIDTH);
        if (text->length > FORM_LABEL_WIDTH + FORM_VALUE_WIDTH) text->length = FORM_LABEL_WIDTH + FORM_VALUE_WIDTH;
    }
    text_pad(text, 80);
}

void compose_row_line(const SheetView* view, int row, TextBuffer* text) {
    const SheetClass* sheetClass = view->sheet->sheetClass;
    // An empty slot gives a null object, which yields a blank line of 80 characters.
    void* object = sheet_get_row(view->sheet, row);
    text_clear(text);
    if (object) {
        for (int i = 0; i < sheetClass->columnCount; ++i) {
            const FieldDescriptor* column = &sheetClass->columns[i];
            int start = column_start(sheetClass, i);
            int end = column->rightEdge;
            // The draw gets width end - start - 1, for example 21 - 13 - 1 = 7 for Name. The cut
            // at end - 1 then keeps the last column of each span free, even when a draw writes
            // past its width.
            if (column->draw) column->draw(object, text, end - start - 1);
            if (text->length > end - 1) text->length = static_cast<int16_t>(end - 1);
            text_pad(text, end);
        }
    }
    text_pad(text, 80);
}
