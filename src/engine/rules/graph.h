// The compiled rule graph.
//
// A compiled rule is a singly linked list of RuleNodes. Each node applies one
// operator or built-in function (a static OperatorDescriptor) to operand
// Values and has one result Value. Nodes meet only through the Values they
// share: a variable's Value is an operand of every node that names it, and a
// node's result is an operand of the one node that consumes it.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/core/value.h"

struct RuleNode;

// Numeric routines take their inputs as an array and report failure only
// through eval_error:
//   forward:  in = operands in order (first operand first); returns the result
//   inverse:  in = (result, the other known operand); returns the missing one
//             (a one-operand inverse gets just the result)
//   check:    in = (result, operands in order); returns 1 when consistent
using NumericRoutine = double (*)(const double* in);
using CheckRoutine = int (*)(const double* in);

// A node routine: returns 0 when it could do nothing yet, nonzero when it
// acted (having set the node's status to 0, -4 or an error code 1..40).
using NodeRoutine = int (*)(RuleNode* node);

struct InverseSet {
    NumericRoutine inverseFirst;   // the only one used by one-operand descriptors
    NumericRoutine inverseSecond;
};

struct HandlerSet {
    NumericRoutine forward;
    CheckRoutine check;    // used instead of forward when all values are known, or nullptr
    InverseSet* inverse;   // nullptr when no operand can be computed
};

struct OperatorDescriptor {
    TextBuffer* name;       // function name, or a one-character tag for an operator
    uint8_t minArgs;
    uint8_t maxArgs;
    int16_t precIn;
    int16_t precStack;      // 6, 6 marks a built-in function
    NodeRoutine evaluate;
    HandlerSet* handlers;   // nullptr when it would be empty
    OperatorDescriptor* chain;  // next in the same function-table bucket
};

// Node status: -5 not yet solved, -4 acted but not finished, 0 done, 1..40 error.
enum : int16_t {
    NODE_UNSOLVED = -5,
    NODE_PARTIAL = -4,
    NODE_DONE = 0,
};

struct RuleNode {
    RuleNode* next;
    int16_t status;
    int16_t operandCount;       // slots, the extra slot of a pair result included
    OperatorDescriptor* op;
    Value* result;              // owned by the node
    Value** operands;           // operandCount slots, nullptr when 0
};

struct RuleCondition {
    RuleNode* nodes;
    Value* value;  // the result of the condition's last node
};

// Rule status codes (the rule sheet's Status column shows them).
enum : int16_t {
    RULE_CANCELLED_SHOWN = -7,   // shown for status -2 with a compiled rule; never stored
    RULE_UNDETERMINED = -6,
    RULE_UNSATISFIED = -5,
    RULE_UNSATISFIED_ALT = -4,   // never stored
    RULE_IGNORED = -3,
    RULE_COMMENT = -2,
    RULE_UNPARSED = -1,
    RULE_SATISFIED = 0,
};

// The rule sheet's row object.
struct RuleRow {
    int16_t status;           // a new row has -5
    TextBuffer* text;         // the rule as typed, comment included
    RuleNode* compiled;       // the body, nullptr for a comment or an unparsed rule
    RuleNode* residualNode;   // the last node while the iterative solver treats the rule as a residual
    RuleCondition* condition; // nullptr when the rule has no IF
};

// Node lists (graph.cpp).
RuleNode* new_node(int operand_count, OperatorDescriptor* op);
RuleNode* last_node_of(RuleNode* node);
void free_node_list(RuleNode* first);
void free_condition(RuleCondition* condition);
RuleRow* create_rule_row();
void free_rule_row(RuleRow* row);
bool has_pair_result(const OperatorDescriptor* op);
