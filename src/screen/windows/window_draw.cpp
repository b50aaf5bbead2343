// Laying out and drawing the lines of a window.
//
// Counted from the window's top line: the title line, then the form fields
// shown (form mode), then the column header line, then one line per row.
// The layout keeps the cursor on screen by choosing the first form field and
// the first row shown; the field cursor is the platform's highlight bar over
// the current field. Lines are built in display_text and written in
// attr_label (title, headers, labels) and attr_data (rows, form values).
#include "engine/core/work_objects.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

int16_t mark_active;
int32_t mark_start_row;
int16_t mark_start_form_mode;
int16_t mark_column;

namespace {

// The first screen column of a column (the previous column's right edge).
int column_start(const SheetClass* sheetClass, int column) {
    return column > 0 ? sheetClass->columns[column - 1].rightEdge : 0;
}

void write_line_part(int column, int screen_row, const TextBuffer* text, int from, int to, uint8_t attribute) {
    if (to > from) write_text(column, screen_row, text->data + from, to - from, attribute);
}

void write_whole_line(int screen_row, uint8_t attribute) {
    text_pad(display_text, 80);
    write_line_part(0, screen_row, display_text, 0, 80, attribute);
}

void draw_title_line(SheetView* view, int screen_row) {
    compose_title_line(view, display_text);
    write_whole_line(screen_row, attr_label);
}

void draw_header_line(SheetView* view, int screen_row) {
    compose_header_line(view, display_text);
    write_whole_line(screen_row, attr_label);
}

// 1 when the row (or form field) of a view lies in the marked block.
bool row_marked(const SheetView* view, int row) {
    if (!mark_active || !current_view || view->sheet != current_view->sheet) return false;
    if (view->formMode != mark_start_form_mode || current_view->formMode != mark_start_form_mode) return false;
    int low = mark_start_row < current_view->row ? mark_start_row : current_view->row;
    int high = mark_start_row < current_view->row ? current_view->row : mark_start_row;
    return row >= low && row <= high;
}

void draw_form_line(SheetView* view, int field, int screen_row) {
    compose_form_line(view, field, display_text);
    write_line_part(0, screen_row, display_text, 0, FORM_LABEL_WIDTH, attr_label);
    write_line_part(FORM_LABEL_WIDTH, screen_row, display_text, FORM_LABEL_WIDTH, 80,
                    row_marked(view, field) ? attr_marked : attr_data);
}

void draw_row_line(SheetView* view, int row, int screen_row) {
    const SheetClass* sheetClass = view->sheet->sheetClass;
    compose_row_line(view, row, display_text);
    if (!row_marked(view, row)) {
        write_line_part(0, screen_row, display_text, 0, 80, attr_data);
        return;
    }
    // A marked row shows in inverse video: the marked column, or the whole row.
    int first = 0;
    int last = 80;
    if (mark_column >= 0 && mark_column < sheetClass->columnCount) {
        first = column_start(sheetClass, mark_column);
        last = sheetClass->columns[mark_column].rightEdge - 1;
    }
    uint8_t inverse = swap_nibbles(attr_data);
    write_line_part(0, screen_row, display_text, 0, first, attr_data);
    write_line_part(first, screen_row, display_text, first, last, inverse);
    write_line_part(last, screen_row, display_text, last, 80, attr_data);
}

}  // namespace

void draw_line(SheetView* view, int line) {
    if (!view || !view->sheet || line < 0 || line >= view->height) return;
    int screen_row = view->top + line;
    if (line == 0)
        draw_title_line(view, screen_row);
    else if (line < view->headerLines)
        draw_form_line(view, view->firstFormField + line - 1, screen_row);
    else if (line == view->headerLines)
        draw_header_line(view, screen_row);
    else
        draw_row_line(view, view->firstRow + line - view->headerLines - 1, screen_row);
}

void draw_rows(SheetView* view) {
    if (!view) return;
    for (int line = view->headerLines + 1; line < view->height; ++line) draw_line(view, line);
}

void refresh_view(SheetView* view) {
    if (!view || !view->sheet) return;
    if (!cursor_on_screen(view)) lay_out(view);
    for (int line = 0; line < view->height; ++line) draw_line(view, line);
}

int cursor_column_start(const SheetView* view) {
    if (view->formMode) return FORM_LABEL_WIDTH;
    const SheetClass* sheetClass = view->sheet->sheetClass;
    if (view->column < 0 || view->column >= sheetClass->columnCount) return 0;
    return column_start(sheetClass, view->column);
}

int cursor_width(const SheetView* view) {
    if (view->formMode) return FORM_VALUE_WIDTH;
    const SheetClass* sheetClass = view->sheet->sheetClass;
    if (view->column < 0 || view->column >= sheetClass->columnCount) return 0;
    return sheetClass->columns[view->column].rightEdge - column_start(sheetClass, view->column) - 1;
}

void set_field_highlight(const SheetView* view) {
    set_highlight(cursor_column_start(view), cursor_screen_line(view), cursor_width(view));
}

void place_cell_highlight() {
    if (mark_active || !current_view || !current_view->sheet) return;
    set_field_highlight(current_view);
    show_highlight();
}
