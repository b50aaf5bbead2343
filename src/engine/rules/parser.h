// The rule parser: rule text in, a compiled node list out.
//
// A single-pass operator-precedence parser with an operand stack of Value
// pointers and an operator stack of descriptors. Each node is built the
// moment its operator is reduced, so a node list comes out in postfix order
// and its last node is the rule's equation node. Rules may start with an
// "IF ... THEN" condition; a double quote starts a comment. Parsing creates
// the variables a rule names and, for rules, lists new ones on the variable
// sheet. The same parser compiles the expressions typed into value fields.
//
// Errors are the message numbers 1 to 22; the highest one raised during a
// parse is reported. A failed parse frees everything it built.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/rules/graph.h"

// The parser's error codes (message numbers).
enum : int16_t {
    PARSE_FAILED = 1,
    PARSE_MISSING_OPERAND = 2,
    PARSE_MISSING_OPERATOR = 3,
    PARSE_BAD_SYMBOL = 4,
    PARSE_UNMATCHED_LEFT = 5,
    PARSE_UNMATCHED_RIGHT = 6,
    PARSE_NO_OPERATOR = 7,
    PARSE_UNDEFINED_FUNCTION = 8,
    PARSE_BAD_FUNCTION_NAME = 9,
    PARSE_TOO_MANY_ARGUMENTS = 10,
    PARSE_TOO_FEW_ARGUMENTS = 11,
    PARSE_NUMBER_RANGE = 12,
    PARSE_COMPLEX_ARGUMENT = 13,
    PARSE_NO_EQUAL_SIGN = 14,
    PARSE_TOO_COMPLICATED = 15,
    PARSE_COMPLEX_RESULT = 16,
    PARSE_IF_IN_EXPRESSION = 17,
    PARSE_MIXED_COMPLEX = 18,
    PARSE_MISPLACED_COMMA = 19,
    PARSE_MISSING_SYMBOL = 21,
    PARSE_OUT_OF_MEMORY = 22,
};

// Modes of parse_text.
enum { PARSE_EXPRESSION = 0, PARSE_RULE = 1 };

// The anchor of the node list built by the last parse: its `next` is the
// first node (nullptr for an empty text or after a failure).
extern RuleNode node_list_head;
// The highest error code raised by the last parse, 0 for none.
extern int16_t parse_error;
// Set when a rule failed to parse while a model file was loaded (the loader
// then warns once); the loader clears it before it starts.
extern int16_t load_warning;

// Parses the text (cursor 0) as a rule and, on success, installs text, graph
// and condition in the row, freeing the old ones, with status -6, -5, -2 or,
// for a rule that failed while a model file is loaded, -1. Variables the rule
// lists anew on the variable sheet are taken off it again when the parse
// fails or a model is being loaded. Returns 0 or a message number; on
// failure the row is unchanged.
int parse_rule(TextBuffer* text, RuleRow* row);

// Parses the text (cursor 0) as an expression. On success (0) the caller
// takes the list at node_list_head.next and frees it with free_node_list.
// New variables enter the variable table but not the variable sheet.
int parse_expression(TextBuffer* text);

// The core of both: mode PARSE_RULE requires an equation sign and allows a
// condition, which is left in `pending_condition`. Returns 0 or the message
// number. The text's length is restored afterwards; its cursor ends past
// what was read. While a model file is loaded (model_loading), a rule that
// fails for any reason but memory counts as parsed with no nodes: the result
// is 0, parse_error keeps the code and load_warning is set.
int parse_text(TextBuffer* text, int mode);

// The condition built by the last rule parse, or nullptr. parse_rule takes it.
extern RuleCondition* pending_condition;

// parse_error becomes the greater of itself and the code; returns 0.
int raise_parse_error(int code);
