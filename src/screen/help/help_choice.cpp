// Choosing the help topic for what is on the screen.
//
// An error on display wins ("e" and its help number); then a running
// command ("c" and the help number of its menu entry or question); then the
// rule sheet's Status column of a rule that failed ("e" and 700 plus the
// status, the same topic the evaluation error has); otherwise the current
// field ("p", the sheet letter and the field letter, or for a sheet without
// a letter its class letter twice: "v" for a variable subsheet, "d" for the
// disk index).
#include "screen/help/help_viewer.h"

#include "engine/core/text.h"
#include "engine/model/sheet.h"
#include "screen/help/help_state.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"

namespace {

int lower(int character) { return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character; }

// The letter standing for a sheet's kind when the sheet has none of its own.
int class_letter(const Sheet* sheet) {
    const SheetClass* kind = sheet->sheetClass;
    if (kind == subsheet_class) return 'v';
    if (kind == disk_index_class) return 'd';
    if (kind && kind->title && kind->title[0]) return lower(static_cast<unsigned char>(kind->title[0]));
    return '?';
}

void append_number(TextBuffer* name, int prefix, int number) {
    text_set_char(name, prefix);
    text_append_int(name, number);
}

}  // namespace

void choose_topic(TextBuffer* name) {
    text_clear(name);
    if (help_error_context != 0) {
        append_number(name, 'e', help_error_context);
        return;
    }
    if (command_active == 1) {
        append_number(name, 'c', help_prompt_context);
        return;
    }
    const SheetView* view = current_view;
    const Sheet* sheet = view ? view->sheet : nullptr;
    const FieldDescriptor* field = view ? current_field() : nullptr;
    if (!sheet || !field) {
        text_set(name, "/unknown");
        return;
    }
    if (sheet == rule_sheet && !view->formMode && field->letter == 's') {
        const RuleRow* rule = static_cast<const RuleRow*>(current_row_object());
        if (rule && rule->status > 0) {
            append_number(name, 'e', 700 + rule->status);
            return;
        }
    }
    text_set_char(name, 'p');
    if (sheet->letter) {
        text_append_char(name, lower(sheet->letter));
    } else {
        text_append_char(name, class_letter(sheet));
        text_append_char(name, class_letter(sheet));
    }
    text_append_char(name, lower(field->letter));
}

void open_help() {
    if (!help.file && !help_init()) return;
    choose_topic(help.topicName);
    char name[HELP_NAME_CAPACITY + 1];
    int length = help.topicName->length;
    for (int i = 0; i < length; ++i) name[i] = static_cast<char>(help.topicName->data[i]);
    name[length] = 0;
    open_help_topic(name);
}
