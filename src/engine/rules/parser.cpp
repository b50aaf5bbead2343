// The grammar of rules and expressions, and the installation of a parsed
// rule in its row.
//
//   statement -> [ "IF" sequence [ "THEN" ] ] sequence
//   sequence  -> operand { operator operand }
//   operand   -> { "+" | "-" } primary
//   primary   -> "'" name | group | number | name [ arguments ]
//   group     -> "(" sequence [ "," sequence ] ")"      a complex pair
//   arguments -> "(" [ sequence { "," sequence } ] ")"
//
// A sequence ends at the end of the text, at "," or ")", and in a condition
// at THEN outside parentheses. Two commas in a row are a missing operand, in
// an argument list as in a pair. Every step that fails returns false after
// raising its error; the highest error raised wins.
#include "engine/rules/parser.h"

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/rules/descriptors.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser_internal.h"
#include "engine/solver/solver_hooks.h"
#include "engine/system/memory.h"

int16_t load_warning = 0;

namespace {

bool at_end(const TextBuffer* text) { return text->cursor >= text->length; }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool parse_sequence(TextBuffer* text);

// group or arguments: returns the number of operands inside, or -1 when it
// failed. A plain group allows one comma (a complex pair), an argument list
// any number.
int parse_group(TextBuffer* text, bool argument_list) {
    if (!push_operator(op_lparen)) return -1;
    text_advance(text);
    text_skip_blanks(text);
    if (text_at(text, ',')) return -1;
    ++parser.paren_depth;
    int start = parser.operand_top;
    bool comma_allowed = true;
    int result = -1;
    for (;;) {
        if (at_end(text)) {
            raise_parse_error(PARSE_UNMATCHED_LEFT);
            break;
        }
        if (text_at(text, ')')) {
            if (!push_operator(op_rparen)) break;
            text_advance(text);
            result = parser.operand_top - start;
            break;
        }
        if (text_at(text, ',')) {
            text_advance(text);
            if (!comma_allowed) {
                raise_parse_error(PARSE_MISPLACED_COMMA);
                break;
            }
            if (!push_operator(op_comma)) break;
            if (!argument_list) comma_allowed = false;
            text_skip_blanks(text);
            if (text_at(text, ',')) break;  // two commas in a row: a missing operand
        }
        if (!parse_sequence(text)) break;
    }
    --parser.paren_depth;
    return result;
}

// A parenthesised operand: one operand stays as the group's value; two form
// a complex pair whose second part becomes the first's imaginary part.
bool parse_paren_operand(TextBuffer* text) {
    int count = parse_group(text, false);
    if (count <= 0) return false;
    if (count == 1) {
        drop_operators(2);
        return true;
    }
    drop_operators(3);
    int top = parser.operand_top;
    // A part that is itself complex has no place in a pair.
    if (parser.operand_imag[top] || parser.operand_imag[top - 1]) {
        raise_parse_error(PARSE_COMPLEX_ARGUMENT);
        return false;
    }
    parser.operand_imag[top - 1] = parser.operand_stack[top];
    parser.operand_stack[top] = nullptr;
    parser.operand_top = static_cast<int16_t>(top - 1);
    return true;
}

// A function call: the name is in name_scratch, the cursor on "(".
bool parse_function_call(TextBuffer* text) {
    OperatorDescriptor* function = lookup_function(name_scratch);
    if (!function) {
        raise_parse_error(PARSE_UNDEFINED_FUNCTION);
        return false;
    }
    int count = parse_group(text, true);
    if (count < 0) {
        raise_parse_error(PARSE_MISSING_OPERAND);
        return false;
    }
    if (count > function->maxArgs) {
        raise_parse_error(PARSE_TOO_MANY_ARGUMENTS);
        return false;
    }
    if (count < function->minArgs) {
        raise_parse_error(PARSE_TOO_FEW_ARGUMENTS);
        return false;
    }
    drop_operators(count <= 1 ? 2 : count + 1);
    return build_node(function, count);
}

// A name: a function call when "(" follows, else a variable.
bool parse_name_operand(TextBuffer* text) {
    read_name(text, name_scratch);
    text_skip_blanks(text);
    if (text_at(text, '(')) return parse_function_call(text);
    Variable* variable = variable_lookup(name_scratch);
    if (!variable) {
        raise_parse_error(PARSE_OUT_OF_MEMORY);
        return false;
    }
    if (parser.mode == PARSE_RULE) list_variable(variable, 0);
    return push_operand(variable->value);
}

bool push_new_constant(Value* value) {
    if (!value) return false;
    if (!push_operand(value)) {
        release(value);
        return false;
    }
    return true;
}

bool parse_operand(TextBuffer* text) {
    text_skip_blanks(text);
    while (!at_end(text)) {
        if (text_at(text, '+')) {
            text_advance(text);
        } else if (text_at(text, '-')) {
            if (!push_operator(op_negate)) return false;
            text_advance(text);
        } else {
            break;
        }
        text_skip_blanks(text);
    }
    if (at_end(text)) return false;
    int c = text_current(text);
    if (c == '\'') {
        text_advance(text);
        return push_new_constant(scan_symbol(text));
    }
    if (c == '(') return parse_paren_operand(text);
    if (is_digit(c) || c == '.') {
        if (!push_new_constant(scan_number(text))) return false;
        if (text_at(text, '(')) {
            raise_parse_error(PARSE_BAD_FUNCTION_NAME);
            return false;
        }
        return true;
    }
    if (name_class(c) == 0) return parse_name_operand(text);
    if (c == ')' && parser.paren_depth == 0) {
        text_advance(text);
        raise_parse_error(PARSE_UNMATCHED_RIGHT);
    }
    return false;
}

bool parse_sequence_body(TextBuffer* text) {
    if (!parse_operand(text)) return raise_parse_error(PARSE_MISSING_OPERAND);
    while (!sequence_ends(text)) {
        OperatorDescriptor* op = scan_operator(text);
        if (!op || !push_operator(op)) return raise_parse_error(PARSE_MISSING_OPERATOR);
        if (!parse_operand(text)) return raise_parse_error(PARSE_MISSING_OPERAND);
    }
    return true;
}

bool parse_sequence(TextBuffer* text) {
    if (parser.nesting_depth >= MAX_NESTING) return raise_parse_error(PARSE_TOO_COMPLICATED);
    ++parser.nesting_depth;
    bool ok = parse_sequence_body(text);
    --parser.nesting_depth;
    return ok;
}

// A sequence at the top level, then what may follow it there.
bool parse_top_level(TextBuffer* text) {
    if (!parse_sequence(text)) return false;
    for (;;) {
        if (parser.if_mode || at_end(text)) {
            if (parser.equation_count < parser.equation_required) return raise_parse_error(PARSE_NO_EQUAL_SIGN);
            return true;
        }
        if (text_at(text, ',')) {
            text_advance(text);
            return raise_parse_error(PARSE_MISPLACED_COMMA);
        }
        if (!parse_sequence(text)) return false;  // after a stray ")": error 6
    }
}

// Builds what is left on the stacks. A lone operand gets an identity node so
// that every expression ends in a node.
bool finish(bool condition) {
    if (parser.operator_depth == 0 && !push_operator(op_identity)) return false;
    // A reduction that fails leaves its operands stacked; a complex value
    // left on top still makes the whole expression complex.
    bool reduced = reduce_all();
    if ((parser.mode == PARSE_EXPRESSION || condition) && parser.operand_imag[parser.operand_top])
        raise_parse_error(PARSE_COMPLEX_RESULT);
    if (!reduced || parse_error != 0) return false;
    if (condition) {
        pending_condition->nodes = node_list_head.next;
        pending_condition->value = last_node->result;
        parser.operand_stack[1] = nullptr;
        parser.operand_imag[1] = nullptr;
    }
    return true;
}

bool parse_statement(TextBuffer* text, int mode) {
    text_skip_blanks(text);
    if (at_end(text)) return true;  // an empty rule compiles to nothing
    if (keyword_at(text, "IF")) {
        if (mode == PARSE_EXPRESSION) return raise_parse_error(PARSE_IF_IN_EXPRESSION);
        pending_condition = alloc_record<RuleCondition>();
        if (!pending_condition) return raise_parse_error(PARSE_OUT_OF_MEMORY);
        text_advance(text);
        text_advance(text);
        parser.if_mode = 1;
        parser.equation_required = 0;
        if (!parse_top_level(text) || !finish(true)) return false;
        reset_parse_stacks();
        parser.if_mode = 0;
        text_skip_blanks(text);
        if (keyword_at(text, "THEN"))
            for (int i = 0; i < 4; ++i) text_advance(text);
    }
    parser.equation_required = static_cast<int16_t>(mode);
    return parse_top_level(text) && finish(false);
}

}  // namespace

int parse_text(TextBuffer* text, int mode) {
    reset_parse_stacks();
    parse_error = 0;
    pending_condition = nullptr;
    parser.if_mode = 0;
    parser.equation_required = 0;
    parser.mode = static_cast<int16_t>(mode);

    int16_t length = text->length;
    text_cut_at_quote(text);
    bool ok = parse_statement(text, mode);
    text->length = length;
    if (ok) return 0;

    abort_parse();
    if (parse_error < PARSE_FAILED) parse_error = PARSE_FAILED;
    // While a model file loads, a rule that does not parse is kept as text.
    if (mode == PARSE_RULE && model_loading && parse_error != PARSE_OUT_OF_MEMORY) {
        load_warning = 1;
        return 0;
    }
    return parse_error;
}

int parse_expression(TextBuffer* text) { return parse_text(text, PARSE_EXPRESSION); }

int parse_rule(TextBuffer* text, RuleRow* row) {
    int noted = sheet_recount(variable_sheet);
    int result = parse_text(text, PARSE_RULE);
    if (result == 0) {
        RuleNode* graph = node_list_head.next;
        RuleCondition* condition = pending_condition;
        TextBuffer* copy = text_copy(text);
        if (!copy) {
            free_node_list(graph);
            free_condition(condition);
            parse_error = PARSE_OUT_OF_MEMORY;
            result = PARSE_OUT_OF_MEMORY;
        } else {
            text_free(row->text);
            free_condition(row->condition);
            free_node_list(row->compiled);
            row->text = copy;
            row->compiled = graph;
            row->condition = condition;
            row->residualNode = nullptr;
            if (graph)
                row->status = condition ? RULE_UNDETERMINED : RULE_UNSATISFIED;
            else
                row->status = parse_error ? RULE_UNPARSED : RULE_COMMENT;
        }
        node_list_head.next = nullptr;
        last_node = &node_list_head;
        pending_condition = nullptr;
    }
    int last = sheet_recount(variable_sheet);
    if (last > noted) {
        if (result != 0 || model_loading)
            sheet_remove_rows(variable_sheet, noted + 1, last - noted);
        else
            variables_listed_hook();
    }
    return result;
}
