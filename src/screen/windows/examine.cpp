// Examine: a variable's kind and value, or an expression's value, on the
// prompt line. The kept expression lives in examine_text for the whole run.
#include "screen/windows/examine.h"

#include "engine/core/format.h"
#include "engine/core/messages.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "engine/solver/value_entry.h"
#include "screen/file_commands/prompt_editor.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_OUT_OF_MEMORY = 61;
constexpr int MSG_VARIABLE_MISSING = 83;
constexpr int MSG_VARIABLE_PROMPT = 91;
constexpr int MSG_EXPRESSION_PROMPT = 92;
constexpr int MSG_VALUE_WORD = 93;
constexpr int MSG_GUESS = 97;
constexpr int MSG_INPUT = 98;
constexpr int MSG_OUTPUT = 99;
constexpr int MSG_UNDEFINED = 100;
constexpr int PROMPT_CAPACITY = 80;

// The word for a value's kind: "Input", "Guess", "Output" or "Undefined".
int kind_message(int type) {
    switch (type) {
    case VALUE_INPUT:
    case VALUE_OVERDEFINED_INPUT:
        return MSG_INPUT;
    case VALUE_GUESS:
        return MSG_GUESS;
    case VALUE_COMPUTED:
    case VALUE_OVERDEFINED:
        return MSG_OUTPUT;
    default:
        return MSG_UNDEFINED;
    }
}

// Runs the prompt-line editor after the numbered prompt on `text`; 1 when
// the text was accepted. Sets the prompt's help context.
int ask_on_prompt_line(int prompt, TextBuffer* text) {
    help_prompt_context = static_cast<int16_t>(prompt);
    TextBuffer* prompt_text = text_create(PROMPT_CAPACITY);
    if (!prompt_text) {
        report_out_of_memory();
        return 0;
    }
    set_message(prompt_text, prompt);
    int accepted = prompt_line_edit(prompt_text, text);
    text_free(prompt_text);
    return accepted;
}

// Shows the answer built in message_text and waits for the key that
// dismisses it; that key stays pending and is carried out as a command.
void show_answer() {
    show_info_buffer(message_text);
    place_cell_highlight();
    next_key();
}

// Shows an evaluation refusal: a message number, or the evaluator's text in
// scratch_text (ended by a zero byte; help_error_context already names it).
void show_evaluation_error(int result) {
    if (result == MSG_OUT_OF_MEMORY) {
        report_out_of_memory();
        return;
    }
    if (result != ENTRY_ERROR_TEXT) {
        show_error_message(result);
        return;
    }
    text_clear(message_text);
    for (int i = 0; i < scratch_text->length && scratch_text->data[i] != 0; ++i)
        text_append_char(message_text, scratch_text->data[i]);
    show_error(message_text);
}

}  // namespace

void examine_menu() {
    switch (run_menu(MENU_EXAMINE)) {
    case 'V': examine_variable(); break;
    case 'E': examine_expression(); break;
    case 'C': examine_copy(); break;
    case 0: break;
    default: beep(); break;
    }
}

void examine_variable() {
    TextBuffer* name = work_text;
    text_clear(name);
    if (!ask_on_prompt_line(MSG_VARIABLE_PROMPT, name)) return;
    name->cursor = 0;
    int result = validate_field(VariableName, name);
    if (result != 0) {
        show_edit_error(result);
        return;
    }
    Variable* variable = parsed_name ? variable_find(parsed_name) : nullptr;
    if (!variable) {
        show_error_message(MSG_VARIABLE_MISSING);
        return;
    }
    const Value* value = variable->value;
    set_message(message_text, kind_message(value->type));
    append_message(message_text, MSG_VALUE_WORD);
    if (value_known(value)) {
        text_append(message_text, ": ");
        format_value_plain(value, &full_format, message_text, -1);
    }
    show_answer();
}

void examine_expression() {
    if (!ask_on_prompt_line(MSG_EXPRESSION_PROMPT, examine_text)) return;
    // The kept expression stays as typed; a copy is trimmed and evaluated.
    TextBuffer* entry = work_text;
    text_clear(entry);
    text_append_buffer(entry, examine_text, 0);
    text_trim_left(entry);
    entry->cursor = 0;
    text_cut_at_quote(entry);
    text_trim_right(entry);
    entry->cursor = 0;
    int16_t listing = auto_listing;
    auto_listing = 0;  // names in the expression never join the variable sheet
    int result = evaluate_entry(entry, work_value);
    auto_listing = listing;
    if (result != 0) {
        show_evaluation_error(result);
        return;
    }
    text_set(message_text, "Value: ");
    format_value_plain(work_value, &full_format, message_text, -1);
    show_answer();
}

void examine_copy() {
    text_clear(examine_text);
    FieldDescriptor* field = current_view && current_view->sheet ? current_field() : nullptr;
    void* object = field ? current_row_object() : nullptr;
    if (field && field->draw && object) {
        int16_t saved = full_precision;
        full_precision = 1;
        field->draw(object, examine_text, -1);
        full_precision = saved;
    }
    examine_text->cursor = 0;
    examine_expression();
}
