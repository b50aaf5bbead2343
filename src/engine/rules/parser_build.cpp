// The parser's two stacks and the building of nodes.
//
// Operands are Value pointers (with a parallel array for the imaginary part
// of a complex operand); operators are descriptors with an incoming and a
// stacked precedence, smaller binding tighter. An operator is reduced, and
// its node built, when a later operator does not bind more tightly. Nodes
// are linked in the order they are built, so a list is in postfix order.
#include <cstring>

#include "engine/rules/descriptors.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/rules/parser_internal.h"
#include "engine/system/memory.h"

ParserState parser;
RuleNode node_list_head;
RuleNode* last_node = &node_list_head;
RuleCondition* pending_condition = nullptr;
int16_t parse_error = 0;

int raise_parse_error(int code) {
    if (code > parse_error) parse_error = static_cast<int16_t>(code);
    return 0;
}

void reset_parse_stacks() {
    std::memset(parser.operand_stack, 0, sizeof parser.operand_stack);
    std::memset(parser.operand_imag, 0, sizeof parser.operand_imag);
    std::memset(parser.operator_stack, 0, sizeof parser.operator_stack);
    parser.operand_top = 0;
    parser.operator_depth = 0;
    parser.nesting_depth = 0;
    parser.paren_depth = 0;
    parser.equation_count = 0;
    node_list_head.next = nullptr;
    last_node = &node_list_head;
}

bool push_operand(Value* value) {
    if (parser.operand_top + 1 >= OPERAND_STACK_SLOTS) {
        raise_parse_error(PARSE_TOO_COMPLICATED);
        return false;
    }
    ++parser.operand_top;
    parser.operand_stack[parser.operand_top] = value;
    parser.operand_imag[parser.operand_top] = nullptr;
    return true;
}

namespace {

bool is_grouping(const OperatorDescriptor* op) {
    int c = op->name->length > 0 ? op->name->data[0] : 0;
    return c == '(' || c == ')' || c == ',';
}

// Pops the top operator; grouping marks are dropped, others build their node.
bool reduce_top() {
    OperatorDescriptor* op = parser.operator_stack[parser.operator_depth];
    parser.operator_stack[parser.operator_depth--] = nullptr;
    if (is_grouping(op)) return true;
    return build_node(op, op->maxArgs);
}

}  // namespace

bool push_operator(OperatorDescriptor* op) {
    while (parser.operator_depth > 0 && parser.operator_stack[parser.operator_depth]->precStack <= op->precIn) {
        if (!reduce_top()) return false;
    }
    if (parser.operator_depth + 1 >= OPERATOR_STACK_SLOTS) {
        raise_parse_error(PARSE_TOO_COMPLICATED);
        return false;
    }
    parser.operator_stack[++parser.operator_depth] = op;
    return true;
}

void drop_operators(int count) {
    while (count-- > 0 && parser.operator_depth > 0) parser.operator_stack[parser.operator_depth--] = nullptr;
}

bool reduce_all() {
    while (parser.operator_depth > 0) {
        if (!reduce_top()) return false;
    }
    return true;
}

OperatorDescriptor* complex_counterpart(OperatorDescriptor* op) {
    if (op == op_mul) return op_cmul;
    if (op == op_add) return op_cadd;
    if (op == op_sub) return op_csub;
    if (op == op_div) return op_cdiv;
    if (op == op_ne) return op_cne;
    if (op == op_eq) return op_ceq;
    if (op == op_equation) return op_cequation;
    if (op == op_negate) return op_cneg;
    if (op == fn_power) return fn_power;
    return nullptr;
}

bool build_node(OperatorDescriptor* op, int count) {
    if (count > parser.operand_top) {
        raise_parse_error(PARSE_FAILED);
        return false;
    }
    int base = parser.operand_top - count + 1;
    bool power = op == fn_power;
    bool complex = power;
    for (int k = 0; k < count; ++k)
        if (parser.operand_imag[base + k]) complex = true;

    OperatorDescriptor* node_op = op;
    int slots = count;
    if (complex) {
        node_op = complex_counterpart(op);
        if (!node_op) {
            raise_parse_error(PARSE_COMPLEX_ARGUMENT);
            return false;
        }
        for (int k = 0; k < count; ++k) {
            bool real_exponent_allowed = power && k == 1;
            if (real_exponent_allowed && parser.operand_imag[base + k]) {
                raise_parse_error(PARSE_COMPLEX_ARGUMENT);
                return false;
            }
            if (!real_exponent_allowed && !parser.operand_imag[base + k]) {
                raise_parse_error(PARSE_MIXED_COMPLEX);
                return false;
            }
        }
        slots = 2 * count;
    }

    // Everything is allocated before any operand leaves the stack, so a
    // failure leaves the stacks as they were for the abort path.
    bool pair = has_pair_result(node_op);
    Value* pair_value = nullptr;
    if (pair && !(pair_value = value_create())) {
        raise_parse_error(PARSE_OUT_OF_MEMORY);
        return false;
    }
    RuleNode* node = new_node(slots + (pair ? 1 : 0), node_op);
    if (!node) {
        value_release(pair_value);
        raise_parse_error(PARSE_OUT_OF_MEMORY);
        return false;
    }

    for (int k = 0; k < count; ++k) {
        int entry = base + k;
        if (complex) {
            Value* imag = parser.operand_imag[entry];
            node->operands[2 * k] = parser.operand_stack[entry];
            node->operands[2 * k + 1] = imag ? imag : zero_imaginary;
        } else {
            node->operands[k] = parser.operand_stack[entry];
        }
        parser.operand_stack[entry] = nullptr;
        parser.operand_imag[entry] = nullptr;
    }
    parser.operand_top = static_cast<int16_t>(base - 1);
    if (pair) node->operands[slots] = pair_value;

    last_node->next = node;
    last_node = node;
    if (!push_operand(node->result)) return false;
    if (pair) parser.operand_imag[parser.operand_top] = pair_value;
    return true;
}

// ---- The abort path ----

namespace {

void forget_in_list(RuleNode* first, const Value* value) {
    for (RuleNode* n = first; n; n = n->next) {
        if (n->result == value) n->result = nullptr;
        for (int i = 0; i < n->operandCount; ++i)
            if (n->operands[i] == value) n->operands[i] = nullptr;
    }
}

RuleNode* condition_list() { return pending_condition ? pending_condition->nodes : nullptr; }

// Clears every reference the parse holds to the Value, then frees it.
void free_everywhere(Value* value) {
    forget_in_list(node_list_head.next, value);
    forget_in_list(condition_list(), value);
    for (int i = 1; i <= parser.operand_top; ++i) {
        if (parser.operand_stack[i] == value) parser.operand_stack[i] = nullptr;
        if (parser.operand_imag[i] == value) parser.operand_imag[i] = nullptr;
    }
    release(value);
}

// Node results first (each belongs to its node), then the literals and pair
// slots that nothing owns; variables' Values and zero_imaginary have owners
// and stay.
void free_list_values(RuleNode* first) {
    for (RuleNode* n = first; n; n = n->next)
        if (n->result) free_everywhere(n->result);
    for (RuleNode* n = first; n; n = n->next)
        for (int i = 0; i < n->operandCount; ++i)
            if (n->operands[i] && !n->operands[i]->owner) free_everywhere(n->operands[i]);
}

void free_list_records(RuleNode* first) {
    while (first) {
        RuleNode* next = first->next;
        release(first->operands);
        release(first);
        first = next;
    }
}

}  // namespace

void abort_parse() {
    free_list_values(condition_list());
    free_list_values(node_list_head.next);
    for (int i = 1; i <= parser.operand_top; ++i) {
        if (parser.operand_stack[i] && !parser.operand_stack[i]->owner) free_everywhere(parser.operand_stack[i]);
        if (parser.operand_imag[i] && !parser.operand_imag[i]->owner) free_everywhere(parser.operand_imag[i]);
    }
    free_list_records(condition_list());
    free_list_records(node_list_head.next);
    release(pending_condition);
    pending_condition = nullptr;
    reset_parse_stacks();
}
