// Links the engine alone (no curses, no shell, windows or help) and drives
// it end to end: a rule typed into the rule sheet, a value typed into the
// variable sheet, the solve command, and the model written to a file. The
// program must link and print "x = 2, y = 6".
#include <cstdio>

#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "engine/model/views.h"
#include "engine/rules/functions.h"
#include "engine/solver/solve_command.h"
#include "engine/storage/model_file.h"
#include "engine/system/files.h"

namespace {

int type_into(Sheet* sheet, int row, int column, const char* text) {
    attach_view(current_view, sheet);
    current_view->formMode = 0;
    current_view->row = static_cast<int16_t>(row);
    current_view->column = static_cast<int16_t>(column);
    TextBuffer* edit = text_create(200);
    text_set(edit, text);
    edit->cursor = 0;
    int result = accept_text(edit);
    text_free(edit);
    return result;
}

}  // namespace

int main() {
    if (!work_objects_init() || !sheets_init() || !init_rule_language()) return 1;
    if (type_into(rule_sheet, 0, 1, "y = 3*x") != 0) return 1;
    if (type_into(variable_sheet, 1, 1, "2") != 0) return 1;
    solve_command();
    // The rule lists y, then x.
    auto* y = static_cast<Variable*>(sheet_get_row(variable_sheet, 0));
    auto* x = static_cast<Variable*>(sheet_get_row(variable_sheet, 1));
    FileHandle* file = file_create();
    write_model(file, SAVE_WHOLE_MODEL);  // unopened: fails cleanly, but links the writer
    read_model(file, nullptr);
    file_free(file);
    if (!x || !y || !value_known(x->value) || !value_known(y->value)) return 1;
    std::printf("x = %g, y = %g\n", x->value->number, y->value->number);
    return 0;
}
