// State and steps the parts of the rule parser share.
//
// parser_scan.cpp reads tokens, parser_build.cpp keeps the two stacks and
// builds nodes, parser.cpp holds the grammar and the installation of rules.
// All of it is one parse at a time, in process globals.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/rules/graph.h"

// Stack limits: operands 1..29, operators 1..19, 20 nested sequences.
constexpr int OPERAND_STACK_SLOTS = 30;
constexpr int OPERATOR_STACK_SLOTS = 20;
constexpr int MAX_NESTING = 20;

struct ParserState {
    Value* operand_stack[OPERAND_STACK_SLOTS];
    Value* operand_imag[OPERAND_STACK_SLOTS];  // imaginary part of entry i, or nullptr
    int16_t operand_top;                       // 0 when empty
    OperatorDescriptor* operator_stack[OPERATOR_STACK_SLOTS];
    int16_t operator_depth;
    int16_t nesting_depth;
    int16_t paren_depth;
    int16_t if_mode;
    int16_t equation_required;
    int16_t equation_count;
    int16_t mode;  // PARSE_RULE or PARSE_EXPRESSION
};

extern ParserState parser;
extern RuleNode* last_node;                 // &node_list_head before the first node
extern RuleCondition* pending_condition;

// ---- Stacks and nodes (parser_build.cpp) ----

// Empties both stacks, the counters and the node list (not the condition).
void reset_parse_stacks();
// Pushes an operand; error 15 when full (the caller still owns the Value).
bool push_operand(Value* value);
// Reduces while the stacked operator binds at least as tightly, then pushes;
// error 15 when full.
bool push_operator(OperatorDescriptor* op);
// Drops the top `count` operator entries without building anything.
void drop_operators(int count);
// Reduces every stacked operator.
bool reduce_all();
// Builds the node of `op` over the top `count` operands (complex form when
// an operand is complex or op is POWER) and pushes its result.
bool build_node(OperatorDescriptor* op, int count);
// The complex form of an operator, or nullptr.
OperatorDescriptor* complex_counterpart(OperatorDescriptor* op);
// Frees the pending condition, every node built and every Value left on the
// stacks that no variable or node owns, each exactly once.
void abort_parse();

// ---- Tokens (parser_scan.cpp) ----

// 1 when the keyword (upper case) is at the cursor in any case and is
// followed by a blank or the end of the text.
bool keyword_at(const TextBuffer* text, const char* keyword);
// True at the end of an expression sequence: end of text, ",", ")" or, in a
// condition outside parentheses, THEN. Skips blanks first.
bool sequence_ends(TextBuffer* text);
// Scans one binary operator; nullptr (error 3 or 7 raised) when there is none.
OperatorDescriptor* scan_operator(TextBuffer* text);
// Reads a number into a new constant; nullptr with error 12 or 22.
Value* scan_number(TextBuffer* text);
// After the apostrophe: reads the name into a symbolic constant; nullptr with
// error 4, 21 or 22.
Value* scan_symbol(TextBuffer* text);
