// The kinds of sheet and the sheets made at start-up.
//
// Five classes: the variable, rule and unit sheets, the variable subsheet and
// the disk index. Each table lists its columns (or form fields) with the
// screen column just past each column, the field's draw and accept, its kind
// and its letter. The three lettered sheets are made once, in the order v, r,
// u, each pushed on the head of the sheet list.
#include "engine/model/display_hooks.h"
#include "engine/model/field_accepts.h"
#include "engine/model/field_ops.h"
#include "engine/model/views.h"
#include "engine/solver/solve_command.h"
#include "engine/system/memory.h"
#include "engine/units/unit_fields.h"

// The three lettered classes are plain objects, so their upperCursor and lowerCursor are live
// state: a view leaving a lettered sheet writes its cursor back into the class, and a view
// arriving copies it out.
SheetClass variable_sheet_class;
SheetClass rule_sheet_class;
SheetClass unit_sheet_class;
// These two stay null until build_classes points them at the records below. The records have
// internal linkage, so other files reach them only through these pointers.
SheetClass* subsheet_class;
SheetClass* disk_index_class;

namespace {

SheetClass variable_subsheet_class_record;
SheetClass disk_index_class_record;

// Each column spans from the previous column's right edge to its own, so the Input column covers 3
// to 13 and its draw gets width 13 - 3 - 1 = 9. The last edge of 80 fills the whole line. The
// Output column has no accept function.
FieldDescriptor variable_columns[] = {
    {3, draw_variable_status, accept_variable_status, StatusLetters, 's'},
    {13, draw_variable_input, accept_variable_input, InputValue, 'i'},
    {21, draw_variable_name, accept_variable_name, VariableName, 'n'},
    {31, draw_variable_output, nullptr, OutputOnly, 'o'},
    {41, draw_variable_unit, accept_variable_unit, UnitName, 'u'},
    {80, draw_variable_comment, accept_variable_comment, CommentText, 'c'},
};

// Status covers 0 to 2, so its draw gets width 1; the rule text covers 2 to 80 and gets width 77.
FieldDescriptor rule_columns[] = {
    {2, draw_rule_status, accept_rule_status, StatusLetters, 's'},
    {80, draw_rule_text, accept_rule_text, RuleText, 'r'},
};

// The widths are 9, 9, 13 and 13. The line past column 48 is left for compose_row_line to pad to
// 80.
FieldDescriptor unit_columns[] = {
    {10, draw_unit_from, accept_unit_from, UnitName, 'f'},
    {20, draw_unit_to, accept_unit_to, UnitName, 't'},
    {34, draw_unit_multiply, accept_unit_multiply, PlainNumber, 'm'},
    {48, draw_unit_offset, accept_unit_offset, PlainNumber, 'a'},
};

// The right edges are 0 because compose_form_line places form fields by FORM_LABEL_WIDTH and
// FORM_VALUE_WIDTH, not by column. The order must match subsheet_form_titles, because titles are
// looked up by the same index.
FieldDescriptor subsheet_form_fields[] = {
    {0, draw_variable_status, accept_variable_status, StatusLetters, 's'},
    {0, draw_first_guess, accept_first_guess, PlainNumber, 'f'},
    {0, draw_variable_input, accept_variable_input, InputValue, 'i'},
    {0, draw_variable_output, nullptr, OutputOnly, 'o'},
    {0, draw_display_unit, accept_display_unit, UnitName, 'd'},
    {0, draw_calculation_unit, accept_calculation_unit, UnitName, 'u'},
    {0, draw_variable_comment, accept_variable_comment, CommentText, 'c'},
};

// Every column here has a null accept. The draw widths are 1, 52, 15 and 8.
FieldDescriptor disk_index_columns[] = {
    {2, draw_disk_selection, nullptr, StatusLetters, 's'},
    {55, draw_disk_name, nullptr, OutputOnly, 'n'},
    {71, draw_disk_date, nullptr, OutputOnly, 'd'},
    {80, draw_disk_size, nullptr, OutputOnly, 'b'},
};

// Takes the length from the array type, so columnCount follows the table when entries are added.
// The length is narrowed to int16_t.
template <int N>
int16_t count_of(const FieldDescriptor (&)[N]) {
    return static_cast<int16_t>(N);
}

// Must run before any sheet is made, since make_lettered_sheet and make_sheet take these classes.
// Each call rewrites every record whole, including the saved cursors.
void build_classes() {
    variable_sheet_class = SheetClass{
        .title = "VARIABLE SHEET ",
        .action = solve_command,
        .formFieldCount = 0,
        .formFields = nullptr,
        .columnCount = count_of(variable_columns),
        .columns = variable_columns,
        .upperCursor = {0, 0, 1},
        .lowerCursor = {0, 0, 1},
        .createRow = variable_create_row,
        .freeRow = variable_free_row,
        .openSubsheet = variable_open_subsheet,
        .markRowsShowing = variable_mark_rows_showing,
        .rowChanged = nullptr,
        .drawTitle = nullptr,
        .resetSubject = nullptr,
        .fieldTitle = variable_sheet_field_title,
    };
    // Shares solve_command with the variable sheet. The unit sheet's action is null.
    rule_sheet_class = SheetClass{
        .title = "RULE SHEET ",
        .action = solve_command,
        .formFieldCount = 0,
        .formFields = nullptr,
        .columnCount = count_of(rule_columns),
        .columns = rule_columns,
        .upperCursor = {0, 0, 1},
        .lowerCursor = {0, 0, 1},
        .createRow = rule_create_row,
        .freeRow = rule_free_row,
        .openSubsheet = nullptr,
        .markRowsShowing = nullptr,
        .rowChanged = nullptr,
        .drawTitle = nullptr,
        .resetSubject = nullptr,
        .fieldTitle = rule_sheet_field_title,
    };
    // unit_row_changed is set only on this class. The saved cursors start as {0, 0, 0}, where the
    // variable and rule sheets use {0, 0, 1}.
    unit_sheet_class = SheetClass{
        .title = "UNIT SHEET ",
        .action = nullptr,
        .formFieldCount = 0,
        .formFields = nullptr,
        .columnCount = count_of(unit_columns),
        .columns = unit_columns,
        .upperCursor = {0, 0, 0},
        .lowerCursor = {0, 0, 0},
        .createRow = unit_create_row,
        .freeRow = unit_free_row,
        .openSubsheet = nullptr,
        .markRowsShowing = nullptr,
        .rowChanged = unit_row_changed,
        .drawTitle = nullptr,
        .resetSubject = nullptr,
        .fieldTitle = unit_sheet_field_title,
    };
    // compose_title_line prefers drawTitle over title, so this class needs no title string. Its
    // form fields replace columns, and it has no createRow or freeRow.
    variable_subsheet_class_record = SheetClass{
        .title = nullptr,
        .action = nullptr,
        .formFieldCount = count_of(subsheet_form_fields),
        .formFields = subsheet_form_fields,
        .columnCount = 0,
        .columns = nullptr,
        .upperCursor = {0, 1, 0},
        .lowerCursor = {0, 1, 0},
        .createRow = nullptr,
        .freeRow = nullptr,
        .openSubsheet = nullptr,
        .markRowsShowing = subsheet_mark_rows_showing,
        .rowChanged = nullptr,
        .drawTitle = subsheet_draw_title,
        .resetSubject = subsheet_reset_subject,
        .fieldTitle = subsheet_field_title,
    };
    disk_index_class_record = SheetClass{
        .title = nullptr,
        .action = nullptr,
        .formFieldCount = 0,
        .formFields = nullptr,
        .columnCount = count_of(disk_index_columns),
        .columns = disk_index_columns,
        .upperCursor = {0, 0, 0},
        .lowerCursor = {0, 0, 0},
        .createRow = nullptr,
        .freeRow = nullptr,
        .openSubsheet = nullptr,
        .markRowsShowing = nullptr,
        .rowChanged = nullptr,
        .drawTitle = disk_index_draw_title,
        .resetSubject = nullptr,
        .fieldTitle = disk_index_field_title,
    };
    // Set last, after the records are filled, so the pointers never expose a half-built class.
    subsheet_class = &variable_subsheet_class_record;
    disk_index_class = &disk_index_class_record;
}

// A lettered sheet with its rows, pushed on the sheet list; null when memory is short.
Sheet* make_lettered_sheet(SheetClass* sheetClass, unsigned char letter) {
    // If make_sheet fails, the row array is released before returning null, so nothing is left
    // allocated.
    RowArray* rows = make_row_array();
    if (!rows) return nullptr;
    Sheet* sheet = make_sheet(sheetClass, nullptr, rows);
    if (!sheet) {
        release(rows);
        return nullptr;
    }
    sheet->letter = letter;
    // A lettered sheet is its own subject. This keeps subject non-null, which enter_subsheet
    // requires; it returns message 57 when subject is null.
    sheet->subject = sheet;
    // Pushes on the head, so after v, r and u the list reads u, r, v.
    sheet->next = sheet_list;
    sheet_list = sheet;
    return sheet;
}

}  // namespace

// Returns 1 when all three sheets and both views exist, and 0 otherwise. Globals are reset first
// so that a repeated call starts from an empty list.
int sheets_init() {
    build_classes();
    sheet_list = nullptr;
    variable_sheet = rule_sheet = unit_sheet = nullptr;
    current_view = other_view = spare_view = nullptr;
    window_switch_flag = 0;
    row_replaced = row_cleared = 0;
    auto_listing = 1;
    display_hooks.resetMarks();
    variable_sheet = make_lettered_sheet(&variable_sheet_class, 'v');
    rule_sheet = make_lettered_sheet(&rule_sheet_class, 'r');
    unit_sheet = make_lettered_sheet(&unit_sheet_class, 'u');
    // All three sheets are attempted before the check, so a failure in one still leaves the others
    // on the list.
    if (!variable_sheet || !rule_sheet || !unit_sheet) return 0;
    // The spare view and the current view both start covering the whole sheet area.
    spare_view = make_view(SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    current_view = make_view(SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    if (!spare_view || !current_view) return 0;
    // Since its top is SHEET_AREA_TOP, the current view takes the variable sheet's upperCursor,
    // and lay_out then fixes the first row shown.
    attach_view(current_view, variable_sheet);
    return 1;
}
