// Validation by field kind and the accept pipeline.
#include "engine/model/field_accept.h"

#include "engine/core/messages.h"
#include "engine/core/value.h"
#include "engine/core/work_objects.h"
#include "engine/model/display_hooks.h"
#include "engine/model/sheet.h"
#include "engine/solver/value_entry.h"

NameEntry* parsed_name = nullptr;
TextBuffer* parsed_comment = nullptr;
int16_t empty_text = 0;
int16_t stop_editing = 0;
TextBuffer* edit_error_text = nullptr;

namespace {

constexpr int MSG_FIELD_OBJECT_DELETED = 57;
constexpr int MSG_FIELD_RESERVED = 58;
constexpr int MSG_INVALID_NAME = 59;
constexpr int MSG_INVALID_NUMBER = 60;
constexpr int MSG_OUT_OF_MEMORY = 61;
constexpr int MSG_CANNOT_EVALUATE = 68;

void trim_both(TextBuffer* text) {
    text_trim_left(text);
    text->cursor = 0;
    text_trim_right(text);
}

// A leading quote is refused with 68; otherwise the text is cut at a quote and trimmed, an empty
// text is accepted with empty_text set, and the rest is evaluated into work_value.
int validate_value(int kind, TextBuffer* text) {
    text_trim_left(text);
    text->cursor = 0;
    if (text_at(text, '"')) return MSG_CANNOT_EVALUATE;
    text_cut_at_quote(text);
    text_trim_right(text);
    if (text->length == 0) {
        empty_text = 1;
        return 0;
    }
    int result = evaluate_entry(text, work_value);
    text->cursor = 0;
    if (result == ENTRY_ERROR_TEXT) {
        text_clear(edit_error_text);
        // Copies scratch_text into edit_error_text, stopping at its length or at the first NUL
        // character.
        for (int i = 0; i < scratch_text->length && scratch_text->data[i] != 0; ++i)
            text_append_char(edit_error_text, scratch_text->data[i]);
        return EDIT_MESSAGE_TEXT;
    }
    if (result != 0) return result;
    // A plain number field refuses a symbolic result with 60, while an input value field keeps it.
    if (kind == PlainNumber && value_kind(work_value) != 1) return MSG_INVALID_NUMBER;
    return 0;
}

int validate_name(int kind, TextBuffer* text) {
    trim_both(text);
    // The name is cleared first, so an empty or refused name leaves no name from an earlier edit.
    parsed_name = nullptr;
    if (text->length == 0) {
        empty_text = 1;
        return 0;
    }
    // Only variable names are checked for validity; unit names are interned as typed.
    if (kind == VariableName) {
        int valid = is_valid_name(text);
        text->cursor = 0;
        if (!valid) return MSG_INVALID_NAME;
    }
    parsed_name = intern_name(text);
    return parsed_name ? 0 : MSG_OUT_OF_MEMORY;
}

int validate_comment(TextBuffer* text) {
    parsed_comment = nullptr;
    if (text_rest_blank(text)) return 0;
    parsed_comment = text_copy_from(text, text->cursor);
    return parsed_comment ? 0 : MSG_OUT_OF_MEMORY;
}

// A subsheet in the other window that showed the replaced object follows
// the row to its new object.
void follow_replaced_object(void* old_object, void* new_object) {
    // Follows only the sheets in the other window's chain that have letter 0 and whose subject is
    // the replaced object.
    for (SheetView* v = other_view; v; v = v->below) {
        if (v->sheet && v->sheet->letter == 0 && v->sheet->subject == old_object) v->sheet->subject = new_object;
    }
}

}  // namespace

int field_accept_init() {
    edit_error_text = text_create(80);
    return edit_error_text != nullptr;
}

int validate_field(int kind, TextBuffer* text) {
    // This is checked before any trimming, so an edit that was empty from the start is flagged for
    // every kind.
    if (text->length == 0) empty_text = 1;
    switch (kind) {
    case InputValue:
    case PlainNumber:
        return validate_value(kind, text);
    case VariableName:
    case UnitName:
        return validate_name(kind, text);
    case OutputOnly:
        // An output-only field refuses the edit and ends it.
        stop_editing = 1;
        return MSG_FIELD_RESERVED;
    case CommentText:
        return validate_comment(text);
    default:
        return 0;
    }
}

// The flags are reset first because validation and store_in_current_row set them, and the steps
// after the accept read them.
int accept_text(TextBuffer* text) {
    stop_editing = 0;
    row_replaced = 0;
    row_cleared = 0;
    empty_text = 0;
    FieldDescriptor* field = current_field();
    if (!field || !field->accept) {
        stop_editing = 1;
        return MSG_FIELD_RESERVED;
    }
    int result = validate_field(field->kind, text);
    if (result != 0) return result;
    Sheet* sheet = current_view->sheet;
    if (!sheet->subject) {
        stop_editing = 1;
        return MSG_FIELD_OBJECT_DELETED;
    }
    void* object = current_row_object();
    bool is_new = false;
    SheetClass* cls = sheet->sheetClass;
    // Only a table-mode row without an object gets a new one; a form always edits the sheet's
    // subject.
    if (!current_view->formMode && !object) {
        object = cls->createRow ? cls->createRow() : nullptr;
        // The new object must be both stored and read back from the row; otherwise it is freed and
        // the edit ends with 61.
        if (!object || !store_in_current_row(object) || current_row_object() != object) {
            if (object && cls->freeRow) cls->freeRow(object);
            stop_editing = 1;
            return MSG_OUT_OF_MEMORY;
        }
        // Storing the new object set these flags, so they are cleared to let only the field's own
        // accept count as a replacement.
        row_replaced = 0;
        row_cleared = 0;
        is_new = true;
    }
    text->cursor = 0;
    if (!empty_text && text_rest_blank(text)) empty_text = 1;
    result = field->accept(text, object);
    if (result != 0) {
        // A refused accept takes the new object out of the row again and frees it, so the row is
        // as before.
        if (is_new) {
            sheet_set_row(sheet, nullptr, current_view->row);
            if (cls->freeRow) cls->freeRow(object);
        }
        return result;
    }
    void* now = current_row_object();
    // In table mode, when the accept put another object in the row, the old object is freed if it
    // was made for this edit or if the row was cleared.
    if (!current_view->formMode && row_replaced && (is_new || row_cleared) && now != object) {
        if (cls->freeRow) cls->freeRow(object);
    }
    if (row_replaced && now != object) follow_replaced_object(object, now);
    // The display is told of the object now in the row; an emptied row gets no notice.
    if (now) display_hooks.objectChanged(now, sheet);
    return 0;
}

void append_edit_message(TextBuffer* b, int result) {
    if (result == EDIT_MESSAGE_TEXT)
        text_append_buffer(b, edit_error_text, 0);
    else
        append_message(b, result);
}

void show_edit_error(int result) { display_hooks.showEditError(result); }
