// The generic node routines: how an operator or function that works on plain
// numbers computes whichever one of its values is unknown.
//
// A node with result r and operands a (and b) runs its forward routine when
// r is unknown, an inverse routine when one operand is unknown, and checks
// the values against each other when all are known. Quiet codes (8, 9, 10)
// mean any value fits: computing a value, the node is done and nothing is
// assigned (the direct solver checks it again should the value become known
// elsewhere); checking known values, the check proves nothing, so the node
// stays unsolved (its rule unsatisfied) and the check is noted.
#include "engine/solver/node_routines.h"

#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/solver/indeterminate.h"

namespace {

bool quiet(int code) {
    return code == ERR_QUIET_DIVISION || code == ERR_QUIET_POWER || code == ERR_QUIET_ANGLE;
}

NumericRoutine forward_of(const HandlerSet* h) { return h ? h->forward : nullptr; }
NumericRoutine inverse_first_of(const HandlerSet* h) { return h && h->inverse ? h->inverse->inverseFirst : nullptr; }
NumericRoutine inverse_second_of(const HandlerSet* h) { return h && h->inverse ? h->inverse->inverseSecond : nullptr; }

void settle(RuleNode* node, bool agree) {
    if (agree) {
        node->status = NODE_DONE;
        if (eval_error != 0) clear_eval_error();
    } else {
        node->status = ERR_INCONSISTENT;
        clear_eval_error();
    }
}

// A check whose computation ended in a quiet code: the node stays unsolved
// and the routine reports that it could not act. Returns 0.
int undecided(RuleNode* node, int code) {
    clear_eval_error();
    node->status = NODE_UNSOLVED;
    note_indeterminate_check(node, code);
    return 0;
}

}  // namespace

bool error_is_benign() {
    if (eval_error == 0) return true;
    if (quiet(eval_error)) {
        clear_eval_error();
        return true;
    }
    return false;
}

int apply_handler(NumericRoutine routine, const double* inputs, RuleNode* node, Value* target) {
    if (!routine) {
        clear_eval_error();
        return 0;
    }
    double computed = routine(inputs);
    int code = eval_error;
    node->status = static_cast<int16_t>(code);
    if (code == 0) {
        value_set_computed(target, computed);
        return 1;
    }
    if (quiet(code)) {
        // Any value fits: the node is done and nothing is assigned. Should
        // another node give the target a value, the direct solver checks
        // the node again at its end.
        clear_eval_error();
        node->status = NODE_DONE;
        note_quiet_result(node, target);
        return 1;
    }
    if (code == ERR_DOMAIN || code == ERR_ARGUMENT) node->status = ERR_SYMBOLIC;
    clear_eval_error();
    target->type = VALUE_FAILED;
    return 1;
}

int compute_or_check(NumericRoutine routine, const double* inputs, RuleNode* node, Value* target) {
    if (!value_known(target)) return apply_handler(routine, inputs, node, target);
    if (!routine) {  // nothing can compute this value, so nothing contradicts it
        clear_eval_error();
        node->status = NODE_DONE;
        return 1;
    }
    double computed = routine(inputs);
    if (quiet(eval_error)) return undecided(node, eval_error);
    bool agree = eval_error == 0 && approx_equal(target->number, computed) != 0;
    settle(node, agree);
    return 1;
}

int check_known(const HandlerSet* handlers, const double* inputs, int operand_count, RuleNode* node) {
    (void)operand_count;
    bool agree;
    if (handlers && handlers->check) {
        agree = handlers->check(inputs) != 0;
        if (quiet(eval_error)) return undecided(node, eval_error);
    } else if (handlers && handlers->forward) {
        double computed = handlers->forward(inputs + 1);
        if (quiet(eval_error)) return undecided(node, eval_error);
        agree = eval_error == 0 && approx_equal(inputs[0], computed) != 0;
    } else {
        agree = true;
    }
    settle(node, agree);
    return 1;
}

int evaluate_constant(RuleNode* node) {
    return apply_handler(forward_of(node->op->handlers), nullptr, node, node->result);
}

int evaluate_unary(RuleNode* node) {
    const HandlerSet* h = node->op->handlers;
    Value* r = node->result;
    Value* a = node->operands[0];
    double in[2];
    if (!value_known(r)) {
        if (!value_known(a)) return 0;
        in[0] = a->number;
        return apply_handler(forward_of(h), in, node, r);
    }
    if (!value_known(a)) {
        in[0] = r->number;
        return apply_handler(inverse_first_of(h), in, node, a);
    }
    in[0] = r->number;
    in[1] = a->number;
    return check_known(h, in, 1, node);
}

int evaluate_binary(RuleNode* node) {
    const HandlerSet* h = node->op->handlers;
    Value* r = node->result;
    Value* a = node->operands[0];
    Value* b = node->operands[1];
    double in[3];
    if (!value_known(r)) {
        if (!value_known(a) || !value_known(b)) return 0;
        in[0] = a->number;
        in[1] = b->number;
        return apply_handler(forward_of(h), in, node, r);
    }
    if (!value_known(a)) {
        if (!value_known(b)) return 0;
        in[0] = r->number;
        in[1] = b->number;
        return apply_handler(inverse_first_of(h), in, node, a);
    }
    if (!value_known(b)) {
        in[0] = r->number;
        in[1] = a->number;
        return apply_handler(inverse_second_of(h), in, node, b);
    }
    in[0] = r->number;
    in[1] = a->number;
    in[2] = b->number;
    return check_known(h, in, 2, node);
}
