// What typing into each field of the variable sheet does to the variable.
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/value.h"
#include "engine/model/field_accept.h"
#include "engine/model/field_accepts.h"
#include "engine/model/field_ops.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/system/chars.h"
#include "engine/system/memory.h"

namespace {

// Accept functions return one of these message numbers, or 0 when the input was taken.
constexpr int MSG_OUT_OF_MEMORY = 61;
constexpr int MSG_NO_VARIABLE_NAME = 88;
constexpr int MSG_STATUS_OPTIONS = 89;
constexpr int MSG_VARIABLE_EXISTS = 90;

// The new variable takes over the old one's row and data; the old one keeps
// its units, loses its comment and first guess, and is left blank. An
// unnamed old variable's row is cleared first, so the pipeline frees it.
void take_place(Variable* old_variable, Variable* new_variable) {
    // The value is copied from the old variable before its type is set to unknown, so the new
    // variable receives the old data.
    value_copy(old_variable->value, new_variable->value);
    new_variable->displayUnit = old_variable->displayUnit;
    new_variable->calculationUnit = old_variable->calculationUnit;
    new_variable->comment = old_variable->comment;
    new_variable->firstGuess = old_variable->firstGuess;
    // After the move, only the new variable holds the comment and first guess, so clearing or
    // freeing the old variable cannot free them a second time.
    old_variable->comment = nullptr;
    old_variable->firstGuess = nullptr;
    old_variable->value->type = VALUE_UNKNOWN;
    if (!old_variable->name) store_in_current_row(nullptr);
    store_in_current_row(new_variable);
}

}  // namespace

// Letters are case-insensitive. An unknown letter returns 89 and 'G' on an unnamed variable
// returns 88, in both cases without mark_changed.
int apply_status_letter(Variable* v, int letter) {
    Value* value = v->value;
    switch (to_upper(letter)) {
    case 'I':
        value->type = VALUE_INPUT;
        break;
    case 'O':
        value->type = VALUE_COMPUTED;
        break;
    case 'B':
        value->type = VALUE_UNKNOWN;
        break;
    case 'G':
        if (!v->name) return MSG_NO_VARIABLE_NAME;
        // 'G' toggles: a guess becomes input. Any other type becomes a guess, and a type at or
        // past VALUE_UNKNOWN first takes the stored first guess as its number, if there is one.
        if (value->type == VALUE_GUESS) {
            value->type = VALUE_INPUT;
        } else {
            if (value->type >= VALUE_UNKNOWN && v->firstGuess) value->number = *v->firstGuess;
            value->type = VALUE_GUESS;
        }
        break;
    case ' ':
        if (value->type == VALUE_GUESS) value->type = VALUE_INPUT;
        break;
    default:
        return MSG_STATUS_OPTIONS;
    }
    mark_changed();
    return 0;
}

int accept_variable_status(TextBuffer* text, void* row) {
    auto* v = static_cast<Variable*>(row);
    // Empty text counts as a blank, which turns a guess back into input. The second letter is
    // applied only when the first succeeded and no model is loading, and its result is ignored.
    // For example, "IG" makes the value input and then a guess.
    int first = text->length > 0 ? text->data[0] : ' ';
    int result = apply_status_letter(v, first);
    if (result == 0 && text->length >= 2 && !model_loading) apply_status_letter(v, text->data[1]);
    return result;
}

int accept_variable_input(TextBuffer* /*text*/, void* row) {
    auto* v = static_cast<Variable*>(row);
    Value* value = v->value;
    // Marked as changed even when the text is empty and nothing else happens.
    mark_changed();
    if (empty_text) {
        // Emptying the field clears only input and guess values; a computed value keeps its type.
        if (value_is_input(value) || value->type == VALUE_GUESS) value->type = VALUE_UNKNOWN;
        return 0;
    }
    bool was_guess = value->type == VALUE_GUESS;
    // Unlike accept_first_guess, this conversion from display to calculation unit also runs while
    // a model is loading. A guess stays a guess after new input.
    convert_work_value(v->displayUnit, v->calculationUnit);
    value_copy(work_value, value);
    value->type = was_guess ? VALUE_GUESS : VALUE_INPUT;
    return 0;
}

int accept_variable_name(TextBuffer* text, void* row) {
    auto* v = static_cast<Variable*>(row);
    // Emptying a named variable's name hands its row to a fresh unnamed variable. The named one
    // stays in the table, blanked by take_place. An unnamed variable is left as it is.
    if (empty_text) {
        if (!v->name) return 0;
        Variable* fresh = variable_create();
        if (!fresh) return MSG_OUT_OF_MEMORY;
        take_place(v, fresh);
        return 0;
    }
    text->cursor = 0;
    Variable* named = variable_lookup(parsed_name->text);
    // A null result from the lookup is reported as out of memory.
    if (!named) return MSG_OUT_OF_MEMORY;
    if (named == v) return 0;
    // A name already shown on the variable sheet is refused with 90, so one variable cannot fill
    // two rows.
    if (sheet_index_of(variable_sheet, named) >= 0) return MSG_VARIABLE_EXISTS;
    take_place(v, named);
    return 0;
}

int accept_variable_unit(TextBuffer* /*text*/, void* row) {
    auto* v = static_cast<Variable*>(row);
    // The calculation unit follows the display unit only when the text is empty or no calculation
    // unit is set yet. For example, with calculation unit m, typing ft changes only the display
    // unit.
    bool also_calculation = empty_text || !v->calculationUnit;
    v->displayUnit = parsed_name;
    if (also_calculation) v->calculationUnit = parsed_name;
    return 0;
}

int accept_variable_comment(TextBuffer* /*text*/, void* row) {
    auto* v = static_cast<Variable*>(row);
    text_free(v->comment);
    // The variable takes ownership of the parsed comment. parsed_comment is nulled so that the
    // comment has a single owner.
    v->comment = parsed_comment;
    parsed_comment = nullptr;
    return 0;
}
