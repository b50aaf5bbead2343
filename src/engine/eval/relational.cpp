// The equation sign and the relational operators. Equations unify within
// tolerance; comparisons of two numbers are exact. Only the equality tests
// can be used backwards, from a known true (or known false "<>") result.
#include "engine/eval/operators.h"

#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"

namespace {

// An unknown result is accepted; a known one must be a number exactly 0 or 1.
bool truth_value_or_unknown(const Value* v) {
    if (!value_known(v)) return true;
    return value_kind(v) == 1 && (v->number == 0.0 || v->number == 1.0);
}

}  // namespace

int equate_values(RuleNode* node, Value* left, Value* right) {
    int status = NODE_DONE;
    if (!value_known(left)) {
        if (!value_known(right)) return 0;
        value_set_computed(left, right->number);
    } else if (!value_known(right)) {
        value_set_computed(right, left->number);
    } else {
        int kinds = value_kind(left) + value_kind(right);
        // The kinds add to 2 for two numbers, which are compared within tolerance, and to 101 for
        // a number against a symbol; any other sum compares the two symbols exactly. So 1 and
        // 1.0000005 agree.
        if (kinds == 2)
            status = approx_equal(left->number, right->number) ? 0 : int(ERR_INCONSISTENT);
        else if (kinds == 101)
            status = ERR_SYMBOLIC;
        else
            status = number_symbol(left->number) == number_symbol(right->number) ? 0 : int(ERR_INCONSISTENT);
    }
    node->status = static_cast<int16_t>(status);
    return 1;
}

int equation_routine(RuleNode* node) { return equate_values(node, node->operands[0], node->operands[1]); }

// Works forwards when both operands are known, producing 1 or 0, and backwards only for = and <>
// with a known result that says the operands are equal; the known operand is then copied into the
// unknown one, so a true A = B with A = 5 gives B = 5.
int compare_node(RuleNode* node, int relation, int sense) {
    Value* a = node->operands[0];
    Value* b = node->operands[1];
    Value* r = node->result;
    double t = 0.0;
    int status = NODE_DONE;
    if (!value_known(a) || !value_known(b)) {
        if (!truth_value_or_unknown(r)) {
            node->status = ERR_BOOLEAN;
            return 1;
        }
        if (relation != 0 || !value_known(r)) return 0;
        // For = (sense 1) the result must be nonzero, and for <> (sense 0) it must be 0; any other
        // known result says nothing about the unknown operand.
        if ((r->number == 0.0) == (sense != 0)) return 0;
        if (!value_known(a) && !value_known(b)) return 0;
        if (value_known(a))
            value_set_computed(b, a->number);
        else
            value_set_computed(a, b->number);
        // t takes the result's own value, so the check below agrees.
        t = r->number;
    } else {
        int kinds = value_kind(a) + value_kind(b);
        bool equal;
        if (kinds == 2) {
            equal = compare_exact(a->number, b->number) == relation;
        } else if (relation != 0) {
            node->status = ERR_SYMBOLIC;
            return 1;
        } else {
            // Only two symbols (kinds 200) can be equal; a number against a symbol is never equal,
            // so = gives 0 and <> gives 1 for them.
            equal = kinds == 200 && number_symbol(a->number) == number_symbol(b->number);
        }
        t = equal == (sense != 0) ? 1.0 : 0.0;
    }
    if (!value_known(r))
        value_set_computed(r, t);
    else if (!approx_equal(r->number, t))
        status = ERR_INCONSISTENT;
    node->status = static_cast<int16_t>(status);
    return 1;
}

int compare_eq_routine(RuleNode* node) { return compare_node(node, 0, 1); }
int compare_ne_routine(RuleNode* node) { return compare_node(node, 0, 0); }
int compare_lt_routine(RuleNode* node) { return compare_node(node, -1, 1); }
int compare_ge_routine(RuleNode* node) { return compare_node(node, -1, 0); }
int compare_gt_routine(RuleNode* node) { return compare_node(node, 1, 1); }
int compare_le_routine(RuleNode* node) { return compare_node(node, 1, 0); }
