// SUM, POLY, NPV, MIN, MAX, MEMBER and ROUND. The list functions compute
// forward only: with the result known and an argument unknown they wait.
#include <cmath>

#include "engine/eval/arithmetic.h"
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/solver/node_routines.h"

// True when every operand has a value, and also when there are no operands; each list routine
// returns 0 (waits) until this holds, which is why the list functions never deduce an unknown
// argument from a known result.
bool all_operands_known(const RuleNode* node) {
    for (int i = 0; i < node->operandCount; ++i)
        if (!value_known(node->operands[i])) return false;
    return true;
}

// An operand whose value_kind is not 1 marks the node ERR_SYMBOLIC and leaves *x untouched;
// callers skip that operand and keep going, and store_list_result then drops the partial result.
bool operand_number(RuleNode* node, int i, double* x) {
    const Value* v = node->operands[i];
    if (value_kind(v) != 1) {
        node->status = ERR_SYMBOLIC;
        return false;
    }
    *x = v->number;
    return true;
}

// Always answers 1. A symbolic operand ends the node with only the pending error cleared.
// Otherwise the flags are captured first, so an overflow in the sum or product still reaches
// eval_error. An unknown result then gets either the failure code (value marked VALUE_FAILED) or
// v. A known result that is not of kind 1, or that disagrees with v beyond approx_equal, or
// arrives with an error pending, makes the node ERR_INCONSISTENT.
int store_list_result(RuleNode* node, double v) {
    if (node->status == ERR_SYMBOLIC) {
        clear_eval_error();
        return 1;
    }
    node->status = NODE_DONE;
    capture_fp_exceptions();
    Value* result = node->result;
    if (!value_known(result)) {
        if (eval_error != 0) {
            node->status = eval_error;
            result->type = VALUE_FAILED;
            clear_eval_error();
        } else {
            value_set_computed(result, v);
        }
        return 1;
    }
    if (value_kind(result) != 1 || eval_error != 0 || !approx_equal(v, result->number))
        node->status = ERR_INCONSISTENT;
    clear_eval_error();
    return 1;
}

// With no operands the sum is 0.
int sum_routine(RuleNode* node) {
    if (!all_operands_known(node)) return 0;
    double v = 0.0, x;
    for (int i = 0; i < node->operandCount; ++i)
        if (operand_number(node, i, &x)) v = v + x;
    return store_list_result(node, v);
}

// Horner's scheme, the highest power first: POLY(x, c1, ..., ck).
int poly_routine(RuleNode* node) {
    if (!all_operands_known(node)) return 0;
    double x, c;
    if (!operand_number(node, 0, &x)) return 1;
    int n = node->operandCount;
    double v = 0.0;
    // Trace POLY(2, 3, 4, 5), n = 4: i=1 gives v=3 then 6, i=2 gives 10 then 20, i=3 gives 25 with
    // no multiply, which is 3·2²+4·2+5. With x alone the loop is skipped and v is 0.
    for (int i = 1; i <= n - 1; ++i) {
        if (operand_number(node, i, &c)) v = v + c;
        if (i < n - 1) v = v * x;
    }
    return store_list_result(node, v);
}

// NPV(r, c1, ..., ck): the first cash flow is not discounted.
int npv_routine(RuleNode* node) {
    if (!all_operands_known(node)) return 0;
    double r, c;
    if (!operand_number(node, 0, &r)) return 1;
    // d = 1/(r+1) has no value here, so the division error is set directly rather than left to the
    // floating-point flags.
    if (r == -1.0) {
        node->status = ERR_DIVISION_BY_ZERO;
        return 1;
    }
    double d = 1.0 / (r + 1.0);
    double v = 0.0;
    // Works backwards so each step multiplies by d once. NPV(0.1, 100, 110): i=2 gives v=110 then
    // 100, i=1 gives 200, that is 100 + 110/1.1.
    for (int i = node->operandCount - 1; i >= 1; --i) {
        if (operand_number(node, i, &c)) v = v + c;
        if (i > 1) v = v * d;
    }
    return store_list_result(node, v);
}

namespace {

// MAX(3, 7, 5): 3 < 7 takes 7, and 7 < 5 fails, so 7 stays. For MIN any w not above the choice
// replaces it, ties included. A non-numeric operand stops the scan, and store_list_result then
// discards the value.
int extreme(RuleNode* node, bool largest) {
    if (!all_operands_known(node)) return 0;
    double choice = 0.0, w;
    if (operand_number(node, 0, &choice)) {
        for (int i = 1; i < node->operandCount; ++i) {
            if (!operand_number(node, i, &w)) break;
            bool below = compare_exact(choice, w) == -1;
            if (largest ? below : !below) choice = w;
        }
    }
    return store_list_result(node, choice);
}

}  // namespace

int min_routine(RuleNode* node) { return extreme(node, false); }
int max_routine(RuleNode* node) { return extreme(node, true); }

// values_equal compares operands of any kind, so a symbolic first operand can be found too. With
// only one operand the answer is 0.
int member_routine(RuleNode* node) {
    if (!all_operands_known(node)) return 0;
    double v = 0.0;
    for (int i = 1; i < node->operandCount; ++i) {
        if (values_equal(node->operands[0], node->operands[i])) {
            v = 1.0;
            break;
        }
    }
    return store_list_result(node, v);
}

// ROUND(x) to the nearest integer, ROUND(x, s) to the nearest multiple of
// s; ties go to even.
int round_routine(RuleNode* node) {
    // Reads only the first two operands, and waits on those alone. The stepped form divides,
    // rounds, then multiplies: ROUND(7, 5) is 1.4 → 1 → 5 and ROUND(2.5) is 2. A step of 0 leaves
    // code 3, or 8 when x is also 0.
    Value* x = node->operands[0];
    bool stepped = node->operandCount >= 2;
    if (!value_known(x)) return 0;
    if (stepped && !value_known(node->operands[1])) return 0;
    double in[2] = {x->number, stepped ? node->operands[1]->number : 1.0};
    double v = 0.0;
    if (!symbolic_input(in, stepped ? 2 : 1)) {
        v = stepped ? divide_checked(in[0], in[1]) : in[0];
        v = round_nearest(v);
        if (stepped) v = v * in[1];
    }
    double value[1] = {v};
    compute_or_check(identity_forward, value, node, node->result);
    return 1;
}
