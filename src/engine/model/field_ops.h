// The operations behind the fields and classes of each kind of sheet.
//
// Each kind of sheet keeps its row operations and its field draws in its own
// file; the class tables that tie them together are built in sheet_classes.cpp.
#pragma once

#include "engine/model/sheet.h"

// Variable sheet and variable subsheet.
void draw_variable_status(void* row, TextBuffer* text, int width);
void draw_variable_input(void* row, TextBuffer* text, int width);
void draw_variable_name(void* row, TextBuffer* text, int width);
void draw_variable_output(void* row, TextBuffer* text, int width);
void draw_variable_unit(void* row, TextBuffer* text, int width);
void draw_variable_comment(void* row, TextBuffer* text, int width);
void draw_first_guess(void* row, TextBuffer* text, int width);
void draw_display_unit(void* row, TextBuffer* text, int width);
void draw_calculation_unit(void* row, TextBuffer* text, int width);
void variable_sheet_field_title(int isFormField, int index, TextBuffer* text);
void subsheet_field_title(int isFormField, int index, TextBuffer* text);
void subsheet_draw_title(Sheet* sheet, TextBuffer* text);

void* variable_create_row();
void variable_free_row(void* row);
// Clears a variable's data: model changed, value blank, no units, first guess
// or comment. The variable keeps its name and its row.
void clear_variable_data(Variable* variable);
Sheet* variable_open_subsheet(void* row);
void variable_mark_rows_showing(SheetView* view, Sheet* sheet, void* object);
void subsheet_mark_rows_showing(SheetView* view, Sheet* sheet, void* object);
void subsheet_reset_subject(Sheet* sheet);

// Rule sheet.
void* rule_create_row();
void rule_free_row(void* row);
void draw_rule_status(void* row, TextBuffer* text, int width);
void draw_rule_text(void* row, TextBuffer* text, int width);
void rule_sheet_field_title(int isFormField, int index, TextBuffer* text);

// Unit sheet.
void* unit_create_row();
void unit_free_row(void* row);
void draw_unit_from(void* row, TextBuffer* text, int width);
void draw_unit_to(void* row, TextBuffer* text, int width);
void draw_unit_multiply(void* row, TextBuffer* text, int width);
void draw_unit_offset(void* row, TextBuffer* text, int width);
void unit_sheet_field_title(int isFormField, int index, TextBuffer* text);

// Disk index.
void draw_disk_selection(void* row, TextBuffer* text, int width);
void draw_disk_name(void* row, TextBuffer* text, int width);
void draw_disk_date(void* row, TextBuffer* text, int width);
void draw_disk_size(void* row, TextBuffer* text, int width);
void disk_index_field_title(int isFormField, int index, TextBuffer* text);
void disk_index_draw_title(Sheet* sheet, TextBuffer* text);

// Appends titles[index] when index is within 0..count-1.
void append_field_title(const char* const* titles, int count, int index, TextBuffer* text);
