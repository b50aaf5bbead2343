// Resetting variable values, one sheet, or everything.
#include "screen/editing/reset_commands.h"

#include "engine/model/model_reset.h"
#include "engine/system/memory.h"
#include "screen/editing/row_commands.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/keep_on_discard.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_RESETTING_EVERYTHING = 25;  // "Resetting everything"
constexpr int MSG_ASK_VARIABLES = 26;         // "Reset variable values ?"
constexpr int MSG_RESETTING_VARIABLES = 27;   // "Resetting all variables"
constexpr int MSG_ASK_SHEET = 28;             // "Reset current sheet ?"
constexpr int MSG_RESETTING_SHEET = 29;       // "Resetting current sheet"
constexpr int MSG_ASK_EVERYTHING = 39;        // "Reset everything ?"
constexpr int MSG_HELP_HINT = 63;             // "For Help, type ? or press F1"

}  // namespace

void reset_sheet(Sheet* sheet) {
    SheetClass* sheetClass = sheet->sheetClass;
    if (sheetClass->resetSubject) sheetClass->resetSubject(sheet);
    // A sheet whose letter is 0 keeps its class cursors.
    if (sheet->letter != 0) {
        sheetClass->upperCursor = initial_cursor(sheet);
        sheetClass->lowerCursor = initial_cursor(sheet);
    }
    // Every object leaves its subsheets and is freed before sheet_clear_rows empties the rows. The
    // range runs up to the index sheet_recount returns, inclusive.
    free_row_objects(sheet, 0, sheet_recount(sheet));
    sheet_clear_rows(sheet);
}

void reset_menu() {
    // run_menu returns the chosen letter, or 0 when the menu closes without a choice.
    switch (run_menu(MENU_RESET)) {
    case 'V': reset_variables_command(); break;
    case 'S': reset_sheet_command(); break;
    case 'A': reset_everything_command(); break;
    case 0: break;
    default: beep(); break;
    }
}

void reset_variables_command() {
    // The question comes first, so No keeps no recovery file. A failed keep also returns before
    // anything changes.
    if (!ask_yes_no(MSG_ASK_VARIABLES) || !keep_before_discard()) return;
    show_info_message(MSG_RESETTING_VARIABLES);
    mark_changed();
    int last = sheet_recount(variable_sheet);
    // Rows 0 to last inclusive are visited, and empty slots are skipped.
    for (int row = 0; row <= last; ++row)
        if (auto* variable = static_cast<Variable*>(sheet_get_row(variable_sheet, row)))
            variable->value->type = VALUE_UNKNOWN;
    redraw_views_showing(variable_sheet);
    // Views of the subsheet class are redrawn too.
    redraw_views_of_class(subsheet_class);
}

void reset_sheet_command() {
    // A subsheet that lost its variable returns here without asking.
    if (require_subject()) return;
    if (!ask_yes_no(MSG_ASK_SHEET) || !keep_before_discard()) return;
    show_info_message(MSG_RESETTING_SHEET);
    mark_changed();
    reset_sheet(current_view->sheet);
    // The cursor goes to row 0 because no rows remain.
    current_view->row = 0;
    repaint();
}

void reset_everything_command() {
    if (!ask_yes_no(MSG_ASK_EVERYTHING) || !keep_before_discard()) return;
    show_info_message(MSG_RESETTING_EVERYTHING);
    mark_changed();
    // Only the base view of the current window survives these two calls, and it is reattached
    // below.
    close_other_window();
    pop_to_base_view();
    for (Sheet* sheet = sheet_list; sheet; sheet = sheet->next) reset_sheet(sheet);
    free_variables_and_names();
    // The view leaves its sheet without storing its cursor there: every
    // class keeps the cursor it starts with.
    current_view->sheet = nullptr;
    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    attach_view(current_view, variable_sheet);
    // A nonzero result takes the out-of-memory path, which redraws the view and skips the status
    // line, legend and help hint. solve_pending is cleared either way.
    int opened = window_command('r');
    solve_pending = 0;
    if (opened != 0) {
        refresh_view(current_view);
        report_out_of_memory();
        return;
    }
    paint_status_line();
    paint_key_legend();
    show_info_message(MSG_HELP_HINT);
    place_cell_highlight();
    next_key();
}
