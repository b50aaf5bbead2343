// Typing a rule into the rule sheet (see rule_entry.h).
#include "library/rule_entry.h"

#include "batch/session.h"
#include "engine/core/text.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "engine/model/views.h"

namespace {

constexpr int RULE_COLUMN = 1;
constexpr int ENTRY_BYTES = 200;  // what the field editor holds
constexpr int MESSAGE_BYTES = 200;

}  // namespace

bool enter_rule(int row, const std::string& rule, std::string& error) {
    std::string text = session_cp437(rule);
    // The limit applies to the converted bytes, which are what the field holds: 200 fits, 201 is
    // refused.
    if (text.size() > static_cast<size_t>(ENTRY_BYTES)) {
        error = "longer than the " + std::to_string(ENTRY_BYTES) + " characters a field holds";
        return false;
    }
    // The buffer is sized to the field's capacity, so the checked text always fits.
    TextBuffer* entry = text_create(ENTRY_BYTES);
    if (!entry) {
        error = "Out of memory";
        return false;
    }
    text_append_bytes(entry, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    entry->cursor = 0;
    // A spare view is pointed at the rule cell so accept_text, which works on the current view,
    // enters the text there. It is popped whatever the result.
    push_spare_view();
    current_view->sheet = rule_sheet;
    current_view->formMode = 0;
    current_view->row = static_cast<int16_t>(row);
    current_view->column = RULE_COLUMN;
    int result = accept_text(entry);
    pop_spare_view();
    text_free(entry);
    if (result == 0) return true;
    TextBuffer* message = text_create(MESSAGE_BYTES);
    if (!message) {
        error = "Out of memory";
        return false;
    }
    // The field's result code becomes its message text, then UTF-8 for the caller.
    append_edit_message(message, result);
    error = session_utf8(message->data, message->length);
    text_free(message);
    return false;
}
