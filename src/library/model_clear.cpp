// Emptying the engine's model (see model_clear.h). The same steps as the
// full-screen program's "reset everything", without its question, messages
// and painting.
#include "library/model_clear.h"

#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/model/model_reset.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/model/views.h"
#include "engine/system/memory.h"

namespace {

// Every row object of the sheet taken off and freed; its class cursors back
// at their start. No subsheet view holds a row: the views were popped first.
void clear_sheet(Sheet* sheet) {
    SheetClass* sheetClass = sheet->sheetClass;
    if (sheetClass->resetSubject) sheetClass->resetSubject(sheet);
    if (sheet->letter != 0) {
        sheetClass->upperCursor = initial_cursor(sheet);
        sheetClass->lowerCursor = initial_cursor(sheet);
    }
    int last = sheet_recount(sheet);
    for (int row = 0; row <= last; ++row) {
        void* object = sheet_get_row(sheet, row);
        if (!object) continue;
        sheet_set_row(sheet, nullptr, row);
        if (sheetClass->freeRow) sheetClass->freeRow(object);
    }
    sheet_clear_rows(sheet);
}

}  // namespace

bool model_clear() {
    close_other_window();
    pop_to_base_view();
    for (Sheet* sheet = sheet_list; sheet; sheet = sheet->next) clear_sheet(sheet);
    free_variables_and_names();
    current_view->sheet = nullptr;
    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    attach_view(current_view, variable_sheet);
    bool opened = window_command('r') == 0;
    solve_pending = 0;
    return opened;
}
