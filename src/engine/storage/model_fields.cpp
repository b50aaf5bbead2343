// What each field line of a model file does to the row it belongs to.
//
// A value goes through the validation of its field's kind and then the
// field's own accept, as typed text does, except that a value that does not
// validate is passed over (the file's own writer never produces one), the
// variable's value is copied as it was written (in the calculation unit,
// with the type the file's status letter then sets), and a status line
// applies only its first letter. Refusals that stop the load: a status letter
// the variable cannot take, any field letter the unit or rule sheet does not
// know, a rule status other than "C", and memory running out.
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/field_accept.h"
#include "engine/model/field_accepts.h"
#include "engine/model/model_state.h"
#include "engine/rules/graph.h"
#include "engine/storage/model_file.h"
#include "engine/storage/model_internal.h"
#include "engine/system/chars.h"
#include "engine/units/unit_fields.h"

namespace {

constexpr int MSG_OUT_OF_MEMORY = 61;
constexpr int PARSE_OUT_OF_MEMORY_CODE = 22;

using FieldApply = int (*)(TextBuffer* text, void* row);

struct FieldReader {
    unsigned char letter;
    FieldKind kind;
    FieldApply apply;  // LOAD_COMPLETE or the outcome that stops the load
};

// An accept whose refusals are passed over, except memory running out.
template <FieldAccept accept>
int lenient(TextBuffer* text, void* row) {
    return accept(text, row) == MSG_OUT_OF_MEMORY ? LOAD_INCOMPLETE : LOAD_COMPLETE;
}

// An accept any of whose refusals stops the load.
template <FieldAccept accept>
int strict(TextBuffer* text, void* row) {
    return accept(text, row) == 0 ? LOAD_COMPLETE : LOAD_INCOMPLETE;
}

int read_variable_value(TextBuffer*, void* row) {
    if (empty_text) return LOAD_COMPLETE;
    value_copy(work_value, static_cast<Variable*>(row)->value);
    mark_changed();
    return LOAD_COMPLETE;
}

int read_variable_status(TextBuffer* text, void* row) {
    int letter = text->length > 0 ? text->data[0] : ' ';
    return apply_status_letter(static_cast<Variable*>(row), letter) == 0 ? LOAD_COMPLETE : LOAD_INCOMPLETE;
}

// "C" cancels the rule just read; a comment or an unparsed rule stays as it is.
int read_rule_status(TextBuffer* text, void* row) {
    text->cursor = 0;
    text_trim_right(text);
    if (text->length != 1 || to_upper(text->data[0]) != 'C') return LOAD_INCOMPLETE;
    auto* rule = static_cast<RuleRow*>(row);
    if (rule->status != RULE_UNPARSED) rule->status = RULE_COMMENT;
    mark_changed();
    return LOAD_COMPLETE;
}

int read_rule_text(TextBuffer* text, void* row) {
    int result = accept_rule_text(text, row);
    return result == 0 ? LOAD_COMPLETE : LOAD_INCOMPLETE;
}

const FieldReader variable_fields[] = {
    {'n', VariableName, lenient<accept_variable_name>},
    {'v', InputValue, read_variable_value},
    {'s', StatusLetters, read_variable_status},
    {'u', UnitName, lenient<accept_calculation_unit>},
    {'d', UnitName, lenient<accept_display_unit>},
    {'c', CommentText, lenient<accept_variable_comment>},
    {'f', PlainNumber, lenient<accept_first_guess>},
};

const FieldReader unit_fields[] = {
    {'f', UnitName, strict<accept_unit_from>},
    {'t', UnitName, strict<accept_unit_to>},
    {'m', PlainNumber, strict<accept_unit_multiply>},
    {'a', PlainNumber, strict<accept_unit_offset>},
};

const FieldReader rule_fields[] = {
    {'r', RuleText, read_rule_text},
    {'s', StatusLetters, read_rule_status},
};

template <int N>
const FieldReader* find_field(const FieldReader (&table)[N], int letter) {
    for (const FieldReader& field : table)
        if (field.letter == letter) return &field;
    return nullptr;
}

}  // namespace

int read_field_value(Sheet* sheet, int letter, TextBuffer* value) {
    letter = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
    // A carriage return inside a value line (a file made by hand) is read
    // as the blank the writer would write for it: no field holds one.
    for (int i = 0; i < value->length; ++i)
        if (value->data[i] == '\r') value->data[i] = ' ';
    const FieldReader* field = nullptr;
    if (sheet == variable_sheet) {
        field = find_field(variable_fields, letter);
        if (!field) return LOAD_COMPLETE;  // other letters are ignored there
    } else if (sheet == unit_sheet) {
        field = find_field(unit_fields, letter);
    } else if (sheet == rule_sheet) {
        field = find_field(rule_fields, letter);
    } else {
        return LOAD_COMPLETE;
    }
    if (!field) return LOAD_INCOMPLETE;

    stop_editing = 0;
    empty_text = 0;
    row_replaced = 0;
    row_cleared = 0;
    value->cursor = 0;
    int result = validate_field(field->kind, value);
    if (result == MSG_OUT_OF_MEMORY || result == PARSE_OUT_OF_MEMORY_CODE) return LOAD_INCOMPLETE;
    if (result != 0) return LOAD_COMPLETE;  // a value that does not validate leaves the field as it was
    value->cursor = 0;
    if (!empty_text && text_rest_blank(value)) empty_text = 1;
    void* object = current_row_object();
    if (!object) return LOAD_COMPLETE;
    return field->apply(value, object);
}
