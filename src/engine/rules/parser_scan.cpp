// Tokens of the rule language: keywords, operators, numbers and symbolic
// values.
//
// Blanks separate tokens but may not stand inside a two-character operator,
// a number, a name or a keyword. "<", "=" and ">" followed at once by another
// of the three form "<=", ">=", "<>" or their reversed spellings "=<", "=>",
// "><"; any other pair leaves the first character standing alone.
#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/rules/descriptors.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/rules/parser_internal.h"

namespace {

bool at_end(const TextBuffer* text) { return text->cursor >= text->length; }

// The descriptor of a two-character relation, or nullptr for a pair that is
// not one.
OperatorDescriptor* relation_pair(int first, int second) {
    if ((first == '<' && second == '=') || (first == '=' && second == '<')) return op_le;
    if ((first == '>' && second == '=') || (first == '=' && second == '>')) return op_ge;
    if ((first == '<' && second == '>') || (first == '>' && second == '<')) return op_ne;
    return nullptr;
}

bool is_relation_char(int c) { return c == '<' || c == '=' || c == '>'; }

// "=" is the equation sign once per rule, outside parentheses and conditions;
// every other "=" compares.
OperatorDescriptor* equal_sign() {
    if (parser.if_mode == 0 && parser.paren_depth == 0 && parser.equation_count < parser.equation_required) {
        ++parser.equation_count;
        return op_equation;
    }
    return op_eq;
}

}  // namespace

bool keyword_at(const TextBuffer* text, const char* keyword) {
    int i = text->cursor;
    for (const char* k = keyword; *k; ++k, ++i) {
        if (i >= text->length || upper_char(text->data[i]) != *k) return false;
    }
    return i >= text->length || text->data[i] == ' ';
}

bool sequence_ends(TextBuffer* text) {
    text_skip_blanks(text);
    if (at_end(text)) return true;
    int c = text_current(text);
    if (c == ',' || c == ')') return true;
    return parser.if_mode == 1 && parser.paren_depth == 0 && keyword_at(text, "THEN");
}

// operator -> "+" | "-" | "*" | "/" | "^" | relation
OperatorDescriptor* scan_operator(TextBuffer* text) {
    text_skip_blanks(text);
    int c = text_current(text);
    switch (c) {
        case '(': return nullptr;  // an operand followed by "(": the caller reports 3
        case '+': text_advance(text); return op_add;
        case '-': text_advance(text); return op_sub;
        case '*': text_advance(text); return op_mul;
        case '/': text_advance(text); return op_div;
        case '^': text_advance(text); return op_pow;
        default: break;
    }
    if (at_end(text) || !is_relation_char(c)) {
        raise_parse_error(PARSE_NO_OPERATOR);
        return nullptr;
    }
    text_advance(text);
    if (!at_end(text)) {
        if (OperatorDescriptor* pair = relation_pair(c, text_current(text))) {
            text_advance(text);
            return pair;
        }
    }
    if (c == '<') return op_lt;
    if (c == '>') return op_gt;
    return equal_sign();
}

Value* scan_number(TextBuffer* text) {
    double number = 0.0;
    if (!text_read_number(text, &number)) {
        raise_parse_error(PARSE_NUMBER_RANGE);
        return nullptr;
    }
    Value* value = value_new_constant(number);
    if (!value) raise_parse_error(PARSE_OUT_OF_MEMORY);
    return value;
}

// symbol -> "'" name   (no closing apostrophe)
Value* scan_symbol(TextBuffer* text) {
    if (at_end(text)) {
        raise_parse_error(PARSE_MISSING_SYMBOL);
        return nullptr;
    }
    int kind = name_class(text_current(text));
    if (kind != 0) {
        raise_parse_error(kind == 1 ? PARSE_BAD_SYMBOL : PARSE_MISSING_SYMBOL);
        return nullptr;
    }
    read_name(text, name_scratch);
    NameEntry* entry = intern_name(name_scratch);
    Value* value = entry ? value_new_symbol_constant(entry) : nullptr;
    if (!value) raise_parse_error(PARSE_OUT_OF_MEMORY);
    return value;
}
