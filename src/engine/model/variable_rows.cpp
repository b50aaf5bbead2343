// Variables as rows of the variable sheet, and the variable subsheet.
//
// A new row is an unnamed variable that is not in the variable table. Taking
// a row off the sheet clears the variable's data, but frees the record only
// while it has no name: a named variable stays in the table, because rules
// refer to it by name. The subsheet shows one variable as a form and follows
// it while its row exists.
#include "engine/model/display_hooks.h"
#include "engine/model/field_ops.h"
#include "engine/model/model_state.h"
#include "engine/system/memory.h"

int16_t auto_listing = 1;

void clear_variable_data(Variable* variable) {
    mark_changed();
    variable->value->type = VALUE_UNKNOWN;
    variable->displayUnit = nullptr;
    variable->calculationUnit = nullptr;
    release(variable->firstGuess);
    variable->firstGuess = nullptr;
    text_free(variable->comment);
    variable->comment = nullptr;
}

void* variable_create_row() { return variable_create(); }

void variable_free_row(void* row) {
    auto* variable = static_cast<Variable*>(row);
    if (!variable) return;
    clear_variable_data(variable);
    if (variable->name) return;
    release(variable->value);
    release(variable);
}

Sheet* variable_open_subsheet(void* row) { return make_sheet(subsheet_class, row, nullptr); }

void subsheet_reset_subject(Sheet* sheet) {
    if (auto* variable = static_cast<Variable*>(sheet->subject)) clear_variable_data(variable);
}

namespace {

bool shows(const Variable* v, const void* object) {
    return v && (v == object || (object && (v->displayUnit == object || v->calculationUnit == object)));
}

}  // namespace

void variable_mark_rows_showing(SheetView* view, Sheet* sheet, void* object) {
    int visible = view->height - view->headerLines - 1;
    for (int i = 0; i < visible; ++i) {
        int row = view->firstRow + i;
        if (shows(static_cast<Variable*>(sheet_get_row(sheet, row)), object)) display_hooks.markLine(view, row);
    }
}

void subsheet_mark_rows_showing(SheetView* view, Sheet* sheet, void* object) {
    if (shows(static_cast<Variable*>(sheet->subject), object)) display_hooks.markView(view);
}

int list_variable(Variable* variable, int redraw) {
    if (!variable || !auto_listing || !variable_sheet) return 0;
    int index = sheet_index_of(variable_sheet, variable);
    if (index >= 0) return index + 1;
    int slot = sheet_recount(variable_sheet) + 1;
    if (!sheet_set_row(variable_sheet, variable, slot)) return 0;
    if (redraw) display_hooks.objectChanged(variable, variable_sheet);
    return 0;
}
