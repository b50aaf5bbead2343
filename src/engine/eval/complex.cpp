// The complex operators. A complex value is a pair of Values (real part,
// imaginary part). Addition, subtraction and negation split into two real
// computations run through the ordinary real dispatch on a scratch node, so
// each part is found in whichever direction its known values allow;
// multiplication and division solve the product for the one unknown pair.
#include "engine/eval/operators.h"

#include "engine/eval/arithmetic.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/rules/descriptors.h"
#include "engine/solver/node_routines.h"

namespace {

RuleNode scratch_node;
Value* scratch_slots[2];

// Runs one real operator on (result, operands) and gives its part status.
int real_part(OperatorDescriptor* op, Value* result, Value* first, Value* second) {
    scratch_node.next = nullptr;
    scratch_node.op = op;
    scratch_node.result = result;
    scratch_node.operands = scratch_slots;
    scratch_slots[0] = first;
    scratch_slots[1] = second;
    scratch_node.operandCount = second ? 2 : 1;
    scratch_node.status = NODE_UNSOLVED;
    op->evaluate(&scratch_node);
    return scratch_node.status;
}

// Assigns an unknown target or checks a known one against v.
void assign_or_check(double v, Value* target, RuleNode* node) {
    double in[1] = {v};
    compute_or_check(identity_forward, in, node, target);
}

// (e + f i) / (p + q i) into (x, y).
void assign_quotient(Value* e, Value* f, Value* p, Value* q, Value* x, Value* y, RuleNode* node) {
    double ev = e->number, fv = f->number, pv = p->number, qv = q->number;
    double den = fp_result(pv * pv + qv * qv);
    if (den == 0.0) {
        node->status = ev == 0.0 && fv == 0.0 ? 0 : int(ERR_DIVISION_BY_ZERO);
        clear_eval_error();
        return;
    }
    double real_in[2] = {fp_result(ev * pv + fv * qv), den};
    compute_or_check(div_forward, real_in, node, x);
    if (node->status != NODE_DONE) return;
    double imaginary_in[2] = {fp_result(fv * pv - ev * qv), den};
    compute_or_check(div_forward, imaginary_in, node, y);
}

// One part pair of a complex equation or equality test: a Value of a
// failed rule spreads to the other (inputs excepted); -5 when both are
// unknown; 35 for a symbolic value; otherwise 1 to go on.
int part_pair(Value* x, Value* y) {
    if (x->type == VALUE_FAILED || y->type == VALUE_FAILED) {
        if (x->type == VALUE_FAILED && !value_is_input(y)) y->type = VALUE_FAILED;
        if (y->type == VALUE_FAILED && !value_is_input(x)) x->type = VALUE_FAILED;
        return ERR_INCONSISTENT;
    }
    if (!value_known(x) && !value_known(y)) return NODE_UNSOLVED;
    if (value_kind(x) == 100 || value_kind(y) == 100) return ERR_SYMBOLIC;
    return 1;
}

int unify_parts(Value* x, Value* y) {
    int status = part_pair(x, y);
    if (status != 1) return status;
    if (!value_known(x)) {
        value_set_computed(x, y->number);
        return NODE_DONE;
    }
    if (!value_known(y)) {
        value_set_computed(y, x->number);
        return NODE_DONE;
    }
    return approx_equal(x->number, y->number) ? 0 : int(ERR_INCONSISTENT);
}

// 0 equal, -3 different, -5 not yet known, or an error code.
int test_parts(Value* x, Value* y) {
    int status = part_pair(x, y);
    if (status != 1) return status;
    if (!value_known(x) || !value_known(y)) return NODE_UNSOLVED;
    return approx_equal(x->number, y->number) ? 0 : -3;
}

int complex_test(RuleNode* node, int sense) {
    Value** v = node->operands;
    int real_outcome = test_parts(v[0], v[2]);
    int imaginary_outcome = test_parts(v[1], v[3]);
    if (real_outcome > 0 || imaginary_outcome > 0) {
        node->status = static_cast<int16_t>(real_outcome > imaginary_outcome ? real_outcome : imaginary_outcome);
        return 1;
    }
    if (real_outcome == NODE_UNSOLVED || imaginary_outcome == NODE_UNSOLVED) return 0;
    bool equal = real_outcome == 0 && imaginary_outcome == 0;
    double t = equal == (sense != 0) ? 1.0 : 0.0;
    int status = NODE_DONE;
    if (!value_known(node->result))
        value_set_computed(node->result, t);
    else if (!approx_equal(node->result->number, t))
        status = ERR_INCONSISTENT;
    node->status = static_cast<int16_t>(status);
    return 1;
}

}  // namespace

void complex_scratch_init() {
    scratch_node = RuleNode{};
    scratch_node.operands = scratch_slots;
    scratch_node.status = NODE_UNSOLVED;
}

int combine_part_status(RuleNode* node, int real_status, int imaginary_status) {
    if (real_status > 0) {
        node->status = static_cast<int16_t>(real_status);
    } else if (imaginary_status > 0 || (real_status == 0 && imaginary_status == 0)) {
        node->status = static_cast<int16_t>(imaginary_status);
    } else {
        if ((real_status == NODE_UNSOLVED && imaginary_status == NODE_UNSOLVED) || node->status == NODE_PARTIAL)
            return 0;
        node->status = NODE_PARTIAL;
    }
    return 1;
}

int complex_class(const Value* real, const Value* imaginary) {
    if (!value_known(real) || !value_known(imaginary)) return -2;
    if (value_kind(real) == 100 || value_kind(imaginary) == 100) return ERR_SYMBOLIC;
    return 0;
}

int complex_product(Value* a, Value* b, Value* c, Value* d, Value* e, Value* f, RuleNode* node) {
    int first = complex_class(a, b);
    int second = complex_class(c, d);
    int product = complex_class(e, f);
    if (first > 0 || second > 0 || product > 0) {
        node->status = ERR_SYMBOLIC;
        return 1;
    }
    int sum = first + second + product;
    if (sum == -2) {
        node->status = NODE_DONE;
        if (product == -2) {
            assign_or_check(fp_result(a->number * c->number - b->number * d->number), e, node);
            if (node->status == NODE_DONE)
                assign_or_check(fp_result(b->number * c->number + a->number * d->number), f, node);
        } else if (second == -2) {
            assign_quotient(e, f, a, b, c, d, node);
        } else {
            assign_quotient(e, f, c, d, a, b, node);
        }
        return 1;
    }
    if (sum == 0) {
        double real = fp_result(a->number * c->number - b->number * d->number);
        double imaginary = fp_result(b->number * c->number + a->number * d->number);
        bool agree = eval_error == 0 && approx_equal(real, e->number) && approx_equal(imaginary, f->number);
        node->status = agree ? 0 : int(ERR_INCONSISTENT);
        if (!agree) clear_eval_error();
        return 1;
    }
    return 0;
}

int complex_negate_routine(RuleNode* node) {
    Value** v = node->operands;
    int real = real_part(op_negate, node->result, v[0], nullptr);
    int imaginary = real_part(op_negate, v[2], v[1], nullptr);
    return combine_part_status(node, real, imaginary);
}

int complex_add_routine(RuleNode* node) {
    Value** v = node->operands;
    int real = real_part(op_add, node->result, v[0], v[2]);
    int imaginary = real_part(op_add, v[4], v[1], v[3]);
    return combine_part_status(node, real, imaginary);
}

// a - b = r is solved as a = b + r.
int complex_sub_routine(RuleNode* node) {
    Value** v = node->operands;
    int real = real_part(op_add, v[0], v[2], node->result);
    int imaginary = real_part(op_add, v[1], v[3], v[4]);
    return combine_part_status(node, real, imaginary);
}

int complex_mul_routine(RuleNode* node) {
    Value** v = node->operands;
    return complex_product(v[0], v[1], v[2], v[3], node->result, v[4], node);
}

// a / b = r is solved as b * r = a.
int complex_div_routine(RuleNode* node) {
    Value** v = node->operands;
    return complex_product(v[2], v[3], node->result, v[4], v[0], v[1], node);
}

int complex_equation_routine(RuleNode* node) {
    Value** v = node->operands;
    int real = unify_parts(v[0], v[2]);
    int imaginary = unify_parts(v[1], v[3]);
    return combine_part_status(node, real, imaginary);
}

int complex_eq_routine(RuleNode* node) { return complex_test(node, 1); }
int complex_ne_routine(RuleNode* node) { return complex_test(node, 0); }
