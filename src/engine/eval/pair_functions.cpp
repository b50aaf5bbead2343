// The functions with a pair result: RCIS and RCISD (polar to rectangular
// coordinates), DIVIDE (integer quotient and remainder) and POWER (a
// complex number to an integer power). The second result lives in the
// node's last operand slot.
#include <cmath>

#include "engine/eval/arithmetic.h"
#include "engine/eval/checked_math.h"
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/eval/numeric_functions.h"
#include "engine/eval/operators.h"
#include "engine/solver/node_routines.h"

namespace {

// A symbolic value among the two inputs yields 0.0 without computing; otherwise the result is the
// radius in[0] times the cosine of the angle in[1], so r = 2 and t = 0 give 2.
double rcis_real(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * checked_cos(in[1]));
}

double rcis_imaginary(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * checked_sin(in[1]));
}

double rcisd_real(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * cosine_degrees(in[1]));
}

double rcisd_imaginary(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * sine_degrees(in[1]));
}

// Solves x + y i = r cis t in whichever direction the known values allow; the four kinds fold into
// one code in which a number of kind 1 sets its bit (t bit 0, r bit 1, y bit 2, x bit 3), while a
// symbolic kind of 100 anywhere pushes the code to 100 or more.
int polar(RuleNode* node, bool degrees) {
    Value* x = node->result;
    Value* y = node->operands[2];
    Value* r = node->operands[0];
    Value* t = node->operands[1];
    int code = ((value_kind(x) * 2 + value_kind(y)) * 2 + value_kind(r)) * 2 + value_kind(t);
    if (code >= 100) {
        node->status = ERR_SYMBOLIC;
        return 1;
    }
    // Known r and t are tried first, so when all four values are known, x and y are checked
    // against r cis t rather than the other way round.
    if ((code & 3) == 3) {
        double in[2] = {r->number, t->number};
        compute_or_check(degrees ? rcisd_real : rcis_real, in, node, x);
        // The imaginary part is only worked on once the real part is done, so a failure of the
        // real part keeps its status.
        if (node->status == NODE_DONE) compute_or_check(degrees ? rcisd_imaginary : rcis_imaginary, in, node, y);
        if (node->status != NODE_DONE) clear_eval_error();
        return 1;
    }
    if ((code & 12) == 12) {
        // The sum of squares is formed in extended precision, as the
        // floating-point unit does, so it cannot overflow.
        long double xs = x->number, ys = y->number;
        // For x = 3 and y = 4 the radius is 5, and the angle is then taken from the pair {4, 3}.
        double radius[1] = {static_cast<double>(std::sqrt(xs * xs + ys * ys))};
        compute_or_check(identity_forward, radius, node, r);
        if (node->status == NODE_DONE) {
            double angle_in[2] = {y->number, x->number};
            compute_or_check(degrees ? atan2d_forward : atan2_forward, angle_in, node, t);
        }
        if (node->status != NODE_DONE) clear_eval_error();
        return 1;
    }
    // Any other mix, such as r and x known with t and y unknown, makes no progress and returns 0.
    return 0;
}

// Recovers the dividend: b = 3, q = 4 and m = 2 give 14.
double divide_reconstruct(const double* in) {  // (b, q, m): b * q + m
    if (symbolic_input(in, 3)) return 0.0;
    return fp_result(in[0] * in[1] + in[2]);
}

double truncate_routine(const double* in) {  // keeps a pending code
    capture_fp_exceptions();
    return std::trunc(in[0]);
}

double remainder_routine(const double* in) { return fmod_checked(in[0], in[1]); }

// Recovers the divisor: a = 14, m = 2 and q = 4 give (14 - 2) / 4 = 3.
double divisor_routine(const double* in) {  // (a, m, q): (a - m) / q
    if (symbolic_input(in, 3)) return 0.0;
    return divide_checked(fp_result(in[0] - in[1]), in[2]);
}

void assign_or_check(double v, Value* target, RuleNode* node) {
    double in[1] = {v};
    compute_or_check(identity_forward, in, node, target);
}

// Moves a pending evaluation error into the node's status and clears it, returning true so the
// caller stops before storing any result.
bool pending_error_to_status(RuleNode* node) {
    capture_fp_exceptions();
    if (eval_error == 0) return false;
    node->status = eval_error;
    clear_eval_error();
    return true;
}

}  // namespace

int rcis_routine(RuleNode* node) { return polar(node, false); }
int rcisd_routine(RuleNode* node) { return polar(node, true); }

// Solves a = b * q + m for the dividend a, the divisor b, the remainder m (operand 2) and the
// quotient q (the result); forward, a = 14 and b = 3 give q = trunc(14 / 3) = 4, and the remainder
// comes from fmod_checked.
int divide_routine(RuleNode* node) {
    Value* a = node->operands[0];
    Value* b = node->operands[1];
    Value* m = node->operands[2];
    Value* q = node->result;
    if (!value_known(a)) {
        // With the dividend unknown, the other three values must all be known; otherwise nothing
        // can be done yet.
        if (!value_known(b) || !value_known(q) || !value_known(m)) return 0;
        double in[3] = {b->number, q->number, m->number};
        return apply_handler(divide_reconstruct, in, node, a);
    }
    if (value_known(b)) {
        double v[1] = {divide_checked(a->number, b->number)};
        compute_or_check(truncate_routine, v, node, q);
        // An error or an inconsistency in the quotient stops the routine before the remainder is
        // assigned or checked.
        if (node->status > 0) return 1;
        double in[2] = {a->number, b->number};
        compute_or_check(remainder_routine, in, node, m);
        return 1;
    }
    // The dividend is known but the divisor is not, so both the quotient and the remainder are
    // needed to recover it.
    if (!value_known(q) || !value_known(m)) return 0;
    double in[3] = {a->number, m->number, q->number};
    return apply_handler(divisor_routine, in, node, b);
}

// Raises zr + zi i to the integer power k by repeated squaring, multiplying the accumulator by the
// base for each set bit of |k|; for z = i and k = 3 the accumulator becomes i, the base becomes
// -1, and then the accumulator becomes -i.
void integer_power(double zr, double zi, int k, RuleNode* node) {
    double acc_r = 1.0, acc_i = 0.0;
    double base_r = zr, base_i = zi;
    bool negative = k < 0;
    if (negative) k = -k;
    for (;;) {
        if (k & 1) {
            // Passing the parts through fp_result keeps the arithmetic ahead
            // of the test of the flags.
            double r = fp_result(acc_r * base_r - acc_i * base_i);
            acc_i = fp_result(acc_r * base_i + acc_i * base_r);
            acc_r = r;
            if (pending_error_to_status(node)) return;
        }
        k >>= 1;
        // Breaking before the squaring skips a square that would never be used.
        if (k == 0) break;
        double r = base_r * base_r - base_i * base_i;
        base_i = base_r * base_i * 2.0;
        base_r = r;
    }
    // A negative power takes the reciprocal as the conjugate over the squared modulus: z = 2 and k
    // = -1 give 2 / 4 = 0.5.
    if (negative) {
        double den = fp_result(acc_r * acc_r + acc_i * acc_i);
        acc_r = fp_result(acc_r / den);
        acc_i = fp_result(-acc_i / den);
        if (pending_error_to_status(node)) return;
    }
    // The real part goes to the result and the imaginary part to operand 4; a failure on the real
    // part leaves operand 4 untouched.
    assign_or_check(acc_r, node->result, node);
    if (node->status > 0) return;
    assign_or_check(acc_i, node->operands[4], node);
}

// Operands 0 and 1 form the base, operands 2 and 3 the exponent, and the result with operand 4 the
// power; a class above zero in any of them becomes the status, with the base's class taking
// precedence, then the exponent's.
int power_routine(RuleNode* node) {
    Value** v = node->operands;
    int base = complex_class(v[0], v[1]);
    int exponent = complex_class(v[2], v[3]);
    int power = complex_class(node->result, v[4]);
    if (base > 0 || exponent > 0 || power > 0) {
        node->status = static_cast<int16_t>(base > 0 ? base : (exponent > 0 ? exponent : power));
        return 1;
    }
    // A base or an exponent with an unknown part makes no progress; the power alone is never
    // solved backwards.
    if (base < 0 || exponent < 0) return 0;
    int k = 0;
    // Only a real exponent near an integer is accepted: 3 + 0i gives k = 3, while 2.5 or 3 + 1i
    // fails with ERR_POWER.
    if (v[3]->number != 0.0 || !near_integer(v[2]->number, &k)) {
        clear_eval_error();
        node->status = ERR_POWER;
        return 1;
    }
    integer_power(v[0]->number, v[1]->number, k, node);
    return 1;
}
