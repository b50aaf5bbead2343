// The row and the field under the cursor of the current view.
//
// In form mode the cursor stands on a form field of the sheet's subject; in
// table mode on a column of the cursor row. The field editor, the block
// commands, the model reader and the status line all reach the data through
// these operations.
#include "engine/core/format.h"
#include "engine/model/sheet.h"

SheetView* current_view;
SheetView* other_view;
SheetView* spare_view;
int16_t window_switch_flag;
int16_t row_replaced;
int16_t row_cleared;

void* current_row_object() {
    SheetView* view = current_view;
    if (!view || !view->sheet) return nullptr;
    if (view->formMode) return view->sheet->subject;
    return sheet_get_row(view->sheet, view->row);
}

FieldDescriptor* view_field(const SheetView* view) {
    if (!view || !view->sheet) return nullptr;
    const SheetClass* sheetClass = view->sheet->sheetClass;
    if (view->formMode) {
        if (view->row < 0 || view->row >= sheetClass->formFieldCount) return nullptr;
        return &sheetClass->formFields[view->row];
    }
    if (view->column < 0 || view->column >= sheetClass->columnCount) return nullptr;
    return &sheetClass->columns[view->column];
}

FieldDescriptor* current_field() { return view_field(current_view); }

int store_in_current_row(void* object) {
    if (!current_view) return 0;
    int stored = sheet_set_row(current_view->sheet, object, current_view->row);
    if (stored) {
        row_replaced = 1;
        if (!object) row_cleared = 1;
    }
    return stored;
}

void append_current_field_title(TextBuffer* text) {
    SheetView* view = current_view;
    if (!view || !view->sheet) return;
    const SheetClass* sheetClass = view->sheet->sheetClass;
    if (sheetClass->fieldTitle)
        sheetClass->fieldTitle(view->formMode, view->formMode ? view->row : view->column, text);
}

void append_current_field_content(TextBuffer* text, int number_width) {
    FieldDescriptor* field = current_field();
    void* row = current_row_object();
    if (!field || !row || !field->draw) return;
    if (field->kind == InputValue || field->kind == PlainNumber || field->kind == OutputOnly) {
        int16_t saved = full_precision;
        full_precision = 1;
        field->draw(row, text, number_width);
        full_precision = saved;
    } else {
        field->draw(row, text, -1);
    }
}
