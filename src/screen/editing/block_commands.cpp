// Blanking and copying ranges of fields.
#include "screen/editing/block_commands.h"

#include "engine/core/format.h"
#include "engine/core/work_objects.h"
#include "engine/model/field_accept.h"
#include "engine/system/break_flag.h"
#include "screen/editing/field_editor.h"
#include "screen/editing/mark_range.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_LAST_TO_BLANK = 33;      // "Move cursor to last field to be blanked"
constexpr int MSG_INVALID_RANGE = 34;      // "Invalid range specified"
constexpr int MSG_BLANKING = 35;           // "Blanking fields"
constexpr int MSG_CANNOT_BLANK = 36;       // "Block includes field that cannot be blanked"
constexpr int MSG_COPY_DESTINATION = 37;   // "Copy; move cursor to destination"
constexpr int MSG_LAST_TO_COPY = 103;      // "Move cursor to last field to be copied"
constexpr int COPY_TEXT_CAPACITY = 200;    // as the edit buffer

// Marks fields of the cursor's column with the block shown; the temporary
// view stays current until the caller has read the range.
int mark_fields(int prompt) { return mark_range(prompt, 1, 1, 1, 1); }

// Both windows drawn afresh: an accept that emptied a row (a blanked rule)
// leaves no object whose lines the change notification could mark.
void redraw_windows() {
    if (other_view) refresh_view(other_view);
    refresh_view(current_view);
}

// Where the copied fields come from.
struct CopySource {
    Sheet* sheet;
    int16_t formMode;
    int16_t column;
};

// The source field of the row (a form field in form mode) as drawn for
// editing; empty for an empty row.
void draw_source_field(const CopySource& source, int row, TextBuffer* text) {
    text_clear(text);
    const SheetClass* sheetClass = source.sheet->sheetClass;
    const FieldDescriptor* field = nullptr;
    void* object = nullptr;
    if (source.formMode) {
        if (row < sheetClass->formFieldCount) field = &sheetClass->formFields[row];
        object = source.sheet->subject;
    } else {
        if (source.column >= 0 && source.column < sheetClass->columnCount) field = &sheetClass->columns[source.column];
        object = sheet_get_row(source.sheet, row);
    }
    if (!field || !field->draw || !object) return;
    int16_t saved = full_precision;
    full_precision = 1;
    field->draw(object, text, -1);
    full_precision = saved;
    text->cursor = 0;
}

}  // namespace

void blank_fields_command() {
    if (require_subject()) return;
    int result = mark_fields(MSG_LAST_TO_BLANK);
    if (result != MARK_DONE) {
        pop_mark_view();
        if (result == MARK_INVALID) show_error_message(MSG_INVALID_RANGE);
        return;
    }
    int low = marked_low();
    int high = marked_high();
    if (high > low) show_info_message(MSG_BLANKING);
    bool refused = false;
    for (int row = low; row <= high; ++row) {
        if (break_pending()) {
            take_break();
            beep();
            break;
        }
        current_view->row = row;
        text_clear(work_text);
        if (accept_text(work_text) != 0) refused = true;
    }
    pop_mark_view();
    redraw_windows();
    if (refused) {
        paint_status_line();
        show_error_message(MSG_CANNOT_BLANK);
    }
}

void copy_fields_command() {
    int result = mark_fields(MSG_LAST_TO_COPY);
    CopySource source{current_view->sheet, current_view->formMode, current_view->column};
    int low = marked_low();
    int high = marked_high();
    pop_mark_view();
    if (result == MARK_INVALID) show_error_message(MSG_INVALID_RANGE);
    if (result != MARK_DONE) return;
    result = mark_range(MSG_COPY_DESTINATION, 0, 0, 0, 0);
    if (result == MARK_INVALID) show_error_message(MSG_INVALID_RANGE);
    if (result != MARK_DONE) return;

    TextBuffer* copied = text_create(COPY_TEXT_CAPACITY);
    if (!copied) {
        report_out_of_memory();
        return;
    }
    push_spare_view();
    int refusal = 0;
    bool stopped = false;
    bool single_key = false;
    for (int row = low; row <= high; ++row) {
        draw_source_field(source, row, copied);
        const FieldDescriptor* field = current_field();
        single_key = field && field->kind <= 3;
        text_clear(work_text);
        text_append_buffer(work_text, copied, 0);
        work_text->cursor = 0;
        refusal = accept_text(work_text);
        if (refusal != 0) {
            stopped = stop_editing != 0;
            break;
        }
        if (current_view->row + 1 >= cursor_limit(current_view)) break;
        ++current_view->row;
    }
    pop_spare_view();
    repaint();
    if (refusal != 0) {
        paint_status_line();
        if (high > low || stopped || single_key) {
            show_edit_error(refusal);
        } else {
            beep();
            edit_refused_text(copied, refusal);
        }
    }
    text_free(copied);
}
