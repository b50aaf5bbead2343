// Node lists of compiled rules: creation, walking and freeing.
//
// A node owns its result Value and its operand array. Literals belong to the
// node that consumes them, the result of a node belongs to the later node
// that consumes it, and variables' Values belong to their variables. Freeing
// a list walks it once and frees every Value it owns exactly once.
#include "engine/rules/graph.h"

#include "engine/model/model_state.h"
#include "engine/system/memory.h"

RuleNode* new_node(int operand_count, OperatorDescriptor* op) {
    Value* result = value_create();
    Value** operands = nullptr;
    if (operand_count > 0) operands = static_cast<Value**>(alloc_zeroed(sizeof(Value*) * operand_count));
    auto* node = alloc_record<RuleNode>();
    if (!result || (operand_count > 0 && !operands) || !node) {
        release(result);
        release(operands);
        release(node);
        return nullptr;
    }
    node->status = NODE_UNSOLVED;
    node->operandCount = static_cast<int16_t>(operand_count);
    node->op = op;
    node->result = result;
    node->operands = operands;
    result->owner = node;
    return node;
}

RuleNode* last_node_of(RuleNode* node) {
    if (!node) return nullptr;
    while (node->next) node = node->next;
    return node;
}

void free_node_list(RuleNode* first) {
    RuleNode* node = first;
    while (node) {
        RuleNode* next = node->next;
        bool last = next == nullptr;
        if (last) {
            node->result->owner = nullptr;
            value_release(node->result);
        } else {
            node->result->owner = nullptr;  // the consuming node, later in the list, frees it
        }
        int top = node->operandCount - 1;
        // The imaginary result of a pair-result node that is not last is also
        // an operand of its consumer, which frees it.
        if (!last && top >= 0 && has_pair_result(node->op)) --top;
        for (int slot = top; slot >= 0; --slot) value_release(node->operands[slot]);
        release(node->operands);
        release(node);
        node = next;
    }
}

void free_condition(RuleCondition* condition) {
    if (!condition) return;
    free_node_list(condition->nodes);
    release(condition);
}

RuleRow* create_rule_row() {
    auto* row = alloc_record<RuleRow>();
    if (row) row->status = RULE_UNSATISFIED;
    return row;
}

void free_rule_row(RuleRow* row) {
    if (!row) return;
    solve_pending = 1;
    free_node_list(row->compiled);
    text_free(row->text);
    free_condition(row->condition);
    release(row);
}

// has_pair_result lives with the operator descriptors (rules/descriptors.cpp),
// which compares a descriptor with the four pair-result functions.
