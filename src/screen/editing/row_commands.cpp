// Inserting, deleting and moving rows.
#include "screen/editing/row_commands.h"

#include "engine/storage/unsaved_changes.h"
#include "screen/editing/mark_range.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_MOVE_DESTINATION = 30;   // "Move; move cursor to destination"
constexpr int MSG_LAST_TO_DELETE = 31;     // "Move cursor to last row to be deleted"
constexpr int MSG_DELETING = 32;           // "Deleting rows"
constexpr int MSG_INVALID_RANGE = 34;      // "Invalid range specified"
constexpr int MSG_NO_ROOM = 38;            // "Not enough rows available on sheet"
constexpr int MSG_LAST_TO_INSERT = 101;    // "Move cursor to last row of inserted range"
constexpr int MSG_LAST_TO_MOVE = 102;      // "Move cursor to last row to be moved"

// The test every row command makes first: rows exist in table mode only, and
// a subsheet that lost its variable takes no command.
bool rows_may_change() {
    if (current_view->formMode) {
        beep();
        return false;
    }
    return !require_subject();
}

// Marks whole rows with the block shown and reads the range into low and
// high (the sheet it lies on into *sheet); false when the marking was
// cancelled or the range is invalid (which is reported).
bool mark_rows(int prompt, Sheet** sheet, int* low, int* high) {
    int result = mark_range(prompt, 1, 1, 0, 0);
    *low = marked_low();
    *high = marked_high();
    *sheet = current_view->sheet;
    pop_mark_view();
    if (result == MARK_INVALID) show_error_message(MSG_INVALID_RANGE);
    return result == MARK_DONE;
}

// n blank rows at the index unless they would push rows past the sheet's end.
void insert_blank_rows(Sheet* sheet, int index, int count) {
    if (sheet_recount(sheet) + count >= row_limit(sheet)) {
        show_error_message(MSG_NO_ROOM);
        return;
    }
    if (!sheet_insert_rows(sheet, nullptr, index, count)) {  // a large sheet that could not grow
        report_out_of_memory();
        return;
    }
    note_model_edited();
    repaint();
}

// Rows first..last-1 change places with their mirror images.
void reverse_rows(Sheet* sheet, int first, int last) {
    for (--last; first < last; ++first, --last) {
        void* low = sheet_get_row(sheet, first);
        void* high = sheet_get_row(sheet, last);
        sheet_set_row(sheet, high, first);
        sheet_set_row(sheet, low, last);
    }
}

// Rows first..end-1 turn round so that the row at `middle` comes first: the
// same order as moving the rows middle..end-1 one by one to first, first+1
// and so on, in a time that grows with the rows moved and not with them
// times the sheet. Room for every slot is made first, so nothing can fail
// half way; false (nothing moved) when a large sheet could not grow.
bool rotate_rows(Sheet* sheet, int first, int middle, int end) {
    if (!sheet_reserve_rows(sheet, end)) return false;
    reverse_rows(sheet, first, middle);
    reverse_rows(sheet, middle, end);
    reverse_rows(sheet, first, end);
    sheet_recount(sheet);
    return true;
}

void forget_in_stack(SheetView* view, void* object) {
    for (; view; view = view->below) {
        Sheet* sheet = view->sheet;
        if (sheet && sheet->letter == 0 && sheet->sheetClass == subsheet_class && sheet->subject == object) {
            sheet->subject = nullptr;
            sheet->rows = nullptr;
        }
    }
}

}  // namespace

void forget_subsheets_of(void* object) {
    if (!object) return;
    forget_in_stack(current_view, object);
    forget_in_stack(other_view, object);
}

void free_row_objects(Sheet* sheet, int first, int last) {
    SheetClass* sheetClass = sheet->sheetClass;
    for (int row = first; row <= last; ++row) {
        void* object = sheet_get_row(sheet, row);
        if (!object) continue;
        forget_subsheets_of(object);
        sheet_set_row(sheet, nullptr, row);
        if (sheetClass->freeRow) sheetClass->freeRow(object);
    }
}

void insert_rows_command() {
    if (!rows_may_change()) return;
    Sheet* sheet;
    int low, high;
    if (!mark_rows(MSG_LAST_TO_INSERT, &sheet, &low, &high)) return;
    insert_blank_rows(sheet, low, high - low + 1);
}

void insert_row_at_cursor() {
    if (!rows_may_change()) return;
    insert_blank_rows(current_view->sheet, current_view->row, 1);
}

void delete_rows_command() {
    if (!rows_may_change()) return;
    Sheet* sheet;
    int low, high;
    if (!mark_rows(MSG_LAST_TO_DELETE, &sheet, &low, &high)) return;
    if (high > low) show_info_message(MSG_DELETING);
    mark_changed();
    int last = sheet_recount(sheet);
    int end = high < last ? high : last;
    // Every object of the range is freed before the rows close up, so a
    // failure in between can never leave a freed object in a slot.
    free_row_objects(sheet, low, end);
    if (end >= low) sheet_remove_rows(sheet, low, end - low + 1);
    repaint();
}

void move_rows_command() {
    if (!rows_may_change()) return;
    Sheet* marked_sheet;
    int a, b;
    if (!mark_rows(MSG_LAST_TO_MOVE, &marked_sheet, &a, &b)) return;
    Sheet* sheet = current_view->sheet;
    int result = mark_range(MSG_MOVE_DESTINATION, 0, 1, 0, 0);
    if (result == MARK_INVALID) show_error_message(MSG_INVALID_RANGE);
    if (result != MARK_DONE) return;
    if (current_view->sheet != sheet) return;
    int d = current_view->row;
    if (d == a) return;
    int count, source, target;
    if (d < a) {
        count = b - a + 1;
        source = a;
        target = d;
    } else {
        count = d - a;
        source = b + 1;
        target = a;
    }
    int last = sheet_recount(sheet);
    int reach = source + count > last + 1 ? source + count : last + 1;
    if (reach >= row_limit(sheet)) {
        show_error_message(MSG_NO_ROOM);
        return;
    }
    // Each row of the count is taken out at the source and put in at the
    // target, both then one further on: the rows target..source+count-1
    // turn round so that the source row comes first.
    if (!rotate_rows(sheet, target, source, source + count)) {
        report_out_of_memory();
        return;
    }
    note_model_edited();
    repaint();
}
