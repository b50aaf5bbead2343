// The window lines of a model file: which sheets the windows show, where
// their cursors stand, and which subsheets are entered.
//
// A line is "%", a window letter (T the current window when it is the upper
// or only one, B the current lower window, O the other window) and a view
// chain: the sheet letter, a comma and the base view's fields, then ">" and
// the fields of each subsheet view entered over it. A view's fields are "t"
// (form) or "f" (table) and the numbers row, column, first form field,
// header lines and first row, separated by commas.
#include "engine/model/views.h"
#include "engine/storage/model_internal.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

namespace {

constexpr int MAX_VIEW_DEPTH = 16;

void append_view_fields(TextBuffer* line, const SheetView* view) {
    text_append_char(line, view->formMode ? 't' : 'f');
    const int numbers[] = {view->row, view->column, view->firstFormField, view->headerLines, view->firstRow};
    for (int number : numbers) {
        text_append_char(line, ',');
        text_append_int(line, number);
    }
}

// One window's line: its views from the base up.
int write_window(FileHandle* file, TextBuffer* line, LineWriter write, char window_letter, SheetView* top_view) {
    SheetView* views[MAX_VIEW_DEPTH];
    int count = 0;
    for (SheetView* view = top_view; view && count < MAX_VIEW_DEPTH; view = view->below) views[count++] = view;
    SheetView* base = views[count - 1];
    if (!base->sheet || base->sheet->letter == 0) return 1;
    text_clear(line);
    text_append_char(line, '%');
    text_append_char(line, window_letter);
    text_append_char(line, base->sheet->letter);
    text_append_char(line, ',');
    append_view_fields(line, base);
    for (int i = count - 2; i >= 0; --i) {
        text_append_char(line, '>');
        append_view_fields(line, views[i]);
    }
    line->cursor = 0;
    return write(file, line);
}

int clamp(int value, int low, int high) {
    if (value > high) value = high;
    return value < low ? low : value;
}

// Reads "t" or "f" and five numbers into the view. Returns 0, leaving the
// view as it was, when the fields do not fit the view's sheet or are cut
// short.
int read_view_fields(SheetView* view, TextBuffer* text) {
    SheetClass* sheetClass = view->sheet->sheetClass;
    int letter = text_current(text);
    int form = letter == 't' || letter == 'T';
    if (!form && letter != 'f' && letter != 'F') return 0;
    if (form ? sheetClass->formFieldCount == 0 : sheetClass->columnCount == 0) return 0;
    text_advance(text);
    int numbers[5];
    for (int& number : numbers) {
        if (!text_at(text, ',')) return 0;
        text_advance(text);
        int found = 0;
        number = read_decimal(text, &found);
        if (!found) return 0;
    }
    view->formMode = static_cast<int16_t>(form);
    int row_count = cursor_limit(view);
    int row = clamp(numbers[0], 0, row_count - 1);
    view->row = row;
    view->column = static_cast<int16_t>(clamp(numbers[1], 0, sheetClass->columnCount - 1));
    view->firstFormField = static_cast<int16_t>(clamp(numbers[2], 0, sheetClass->formFieldCount));
    view->headerLines = static_cast<int16_t>(clamp(numbers[3], 1, 32767));
    // A first row that would put the cursor above the window, or rows
    // before the first, is pulled back to the cursor row.
    view->firstRow = clamp(numbers[4], 0, row);
    if (!cursor_on_screen(view)) lay_out(view);
    return 1;
}

// The base view's fields, then a subsheet entered for each ">" (on the
// variable sheet, on a row that holds a variable).
void read_view_chain(TextBuffer* text) {
    if (!read_view_fields(current_view, text)) return;
    while (text_at(text, '>')) {
        text_advance(text);
        if (current_view->sheet != variable_sheet || !current_row_object()) return;
        if (enter_subsheet() != 0 || current_view->sheet == variable_sheet) return;
        if (!read_view_fields(current_view, text)) return;
    }
}

void read_window_line(TextBuffer* text) {
    text->cursor = 1;
    int window_letter = text_current_upper(text);
    text_advance(text);
    int sheet_letter = text_current_upper(text);
    if (sheet_letter != 'V' && sheet_letter != 'R' && sheet_letter != 'U') return;
    Sheet* sheet = find_sheet(sheet_letter);
    if (!sheet) return;
    text_advance(text);
    if (text_at(text, ',')) text_advance(text);
    switch (window_letter) {
    case 'T':
        pop_to_base_view();
        attach_view(current_view, sheet);
        read_view_chain(text);
        break;
    case 'B':
        if (window_command(sheet_letter) != 0) return;
        read_view_chain(text);
        break;
    case 'O':
        if (other_view) {
            switch_window();
            pop_to_base_view();
            attach_view(current_view, sheet);
        } else if (window_command(sheet_letter) != 0) {
            return;
        }
        read_view_chain(text);
        switch_window();
        break;
    default: break;
    }
}

}  // namespace

int write_window_lines(FileHandle* file, TextBuffer* line, LineWriter write) {
    if (!current_view) return 1;
    char letter = current_view->top == SHEET_AREA_TOP ? 'T' : 'B';
    if (!write_window(file, line, write, letter, current_view)) return 0;
    if (other_view && !write_window(file, line, write, 'O', other_view)) return 0;
    return 1;
}

void read_window_lines(ModelReader* reader) {
    pop_spare_view();
    close_other_window();
    pop_to_base_view();
    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    while (reader_next(reader)) {
        if (line_first(reader) != '%') return;
        read_window_line(reader->line);
    }
}
