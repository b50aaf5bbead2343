// NOT, EQV, AND, OR and IMPLY on truth values (exactly 0.0 or 1.0). Besides
// computing forward they deduce operands from a known result where the
// result forces them: AND true makes every operand 1, OR false makes every
// operand 0, and AND false (OR true) with a single candidate left makes it 0
// (1).
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/solver/node_routines.h"

namespace {

bool is_truth_value_or_unknown(const Value* v) {
    if (!value_known(v)) return true;
    return value_kind(v) == 1 && (v->number == 0.0 || v->number == 1.0);
}

// AND (b = 0) and OR (b = 1) once the values are valid.
int junction(RuleNode* node, int b) {
    Value* r = node->result;
    if (!value_known(r)) return junction_forward(node, b);
    if (r->number == 1 - b) return junction_all(node, 1 - b);
    return junction_one(node, b);
}

}  // namespace

bool truth_values_valid(RuleNode* node) {
    bool valid = is_truth_value_or_unknown(node->result);
    for (int i = node->operandCount - 1; valid && i >= 0; --i) valid = is_truth_value_or_unknown(node->operands[i]);
    if (!valid) node->status = ERR_BOOLEAN;
    return valid;
}

int junction_forward(RuleNode* node, int b) {
    bool any_unknown = false;
    for (int i = node->operandCount - 1; i >= 0; --i) {
        Value* v = node->operands[i];
        if (!value_known(v)) {
            any_unknown = true;
        } else if (v->number == b) {
            value_set_computed(node->result, b);
            node->status = NODE_DONE;
            return 1;
        }
    }
    if (any_unknown) return 0;
    value_set_computed(node->result, 1 - b);
    node->status = NODE_DONE;
    return 1;
}

// Every operand must be b (the result being b as well).
int junction_all(RuleNode* node, int b) {
    for (int i = node->operandCount - 1; i >= 0; --i) {
        Value* v = node->operands[i];
        if (!value_known(v)) {
            value_set_computed(v, b);
        } else if (v->number != b) {
            node->status = ERR_INCONSISTENT;
            return 1;
        }
    }
    node->status = NODE_DONE;
    return 1;
}

// At least one operand must be b.
int junction_one(RuleNode* node, int b) {
    Value* candidate = nullptr;
    for (int i = node->operandCount - 1; i >= 0; --i) {
        Value* v = node->operands[i];
        if (value_known(v) && v->number != b) continue;
        if (candidate) return 0;
        candidate = v;
    }
    if (!candidate) {
        node->status = ERR_INCONSISTENT;
        return 1;
    }
    if (!value_known(candidate)) value_set_computed(candidate, b);
    node->status = NODE_DONE;
    return 1;
}

double not_forward(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return 1.0 - in[0];
}

double eqv_forward(const double* in) { return compare_exact(in[0], in[1]) == 0 ? 1.0 : 0.0; }

int not_routine(RuleNode* node) {
    if (!truth_values_valid(node)) return 1;
    return evaluate_unary(node);
}

int eqv_routine(RuleNode* node) {
    if (!truth_values_valid(node)) return 1;
    return evaluate_binary(node);
}

int and_routine(RuleNode* node) {
    if (!truth_values_valid(node)) return 1;
    return junction(node, 0);
}

int or_routine(RuleNode* node) {
    if (!truth_values_valid(node)) return 1;
    return junction(node, 1);
}

// IMPLY(a, b) is OR(NOT a, b), evaluated on a negated copy of a; a value
// deduced for the copy is stored back as its complement.
int imply_routine(RuleNode* node) {
    if (!truth_values_valid(node)) return 1;
    Value* a = node->operands[0];
    bool a_was_known = value_known(a);
    Value negated = *a;
    if (a_was_known) negated.number = 1.0 - a->number;
    node->operands[0] = &negated;
    int answer = junction(node, 1);
    node->operands[0] = a;
    if (!a_was_known && value_known(&negated)) {
        if (!value_known(a))
            value_set_computed(a, 1.0 - negated.number);
        else if (a->number != 1.0 - negated.number)
            node->status = ERR_INCONSISTENT;  // a is also the second operand
    }
    return answer;
}
