// The forms of a typed value, tried from the cheapest.
#include "engine/solver/value_entry.h"

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/model_state.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/solver/direct.h"

namespace {

// Message numbers this file returns. They match the numbers listed for evaluate_entry in
// value_entry.h.
enum : int {
    MSG_OUT_OF_MEMORY = 61,
    MSG_EMPTY_SYMBOL = 65,
    MSG_INVALID_SYMBOL = 66,
    MSG_UNDEFINED_VARIABLE = 67,
    MSG_NOT_EVALUATED = 68,
};

// Copies a named variable's current value into the target. A name that cannot be interned gives
// 61; a variable that is missing or has no known value gives 67.
int variable_reference(TextBuffer* text, Value* target) {
    text->cursor = 0;
    NameEntry* entry = intern_name(text);
    if (!entry) return MSG_OUT_OF_MEMORY;
    Variable* variable = variable_find(entry);
    if (!variable || !value_known(variable->value)) return MSG_UNDEFINED_VARIABLE;
    value_copy(variable->value, target);
    return 0;
}

// After the quote, exactly one name must fill the rest of the text and start with a character of
// name class 0. A lone quote gives 65; any text left after the name gives 66.
int symbolic_value(TextBuffer* text, Value* target) {
    text_advance(text);
    if (text->cursor >= text->length) return MSG_EMPTY_SYMBOL;
    read_name(text, name_scratch);
    if (name_scratch->length == 0 || name_class(name_scratch->data[0]) != 0 || text->cursor < text->length)
        return MSG_INVALID_SYMBOL;
    NameEntry* entry = intern_name(name_scratch);
    if (!entry) return MSG_OUT_OF_MEMORY;
    value_set_symbol(target, entry);
    return 0;
}

int expression(TextBuffer* text, Value* target) {
    text->cursor = 0;
    int parsed = parse_expression(text);
    if (parsed != 0) return parsed;
    RuleNode* first = node_list_head.next;
    // Takes the parsed nodes off the shared list, so they can be propagated and freed here without
    // touching the next parse.
    node_list_head.next = nullptr;
    RuleNode* last = last_node_of(first);
    int result = MSG_NOT_EVALUATED;
    if (last) {
        Value* v = last->result;
        int s = propagate_nodes(first);
        // A positive propagation status becomes error text, with help context 700 plus the status
        // (status 3 gives 703). An unknown result with no such status stays 68.
        if (!value_known(v) || s > 0) {
            if (s > 0) {
                text_clear(scratch_text);
                status_text(s, scratch_text);
                help_error_context = static_cast<int16_t>(700 + s);
                result = ENTRY_ERROR_TEXT;
            }
        } else {
            value_copy(v, target);
            result = 0;
        }
    }
    free_node_list(first);
    // Runs on success and failure alike, replacing any type that value_copy brought.
    target->type = VALUE_COMPUTED;
    return result;
}

}  // namespace

int evaluate_entry(TextBuffer* text, Value* target) {
    if (text->cursor >= text->length) return MSG_NOT_EVALUATED;
    target->type = VALUE_COMPUTED;
    clear_eval_error();
    text->cursor = 0;
    // A number counts only if it takes the whole text, so "2*r" reads 2 and then falls through to
    // the expression.
    if (text_read_number(text, &target->number) && text->cursor >= text->length) return 0;
    clear_eval_error();
    text->cursor = 0;
    if (is_valid_name(text)) return variable_reference(text, target);
    text->cursor = 0;
    if (text_at(text, '\'')) return symbolic_value(text, target);
    return expression(text, target);
}
