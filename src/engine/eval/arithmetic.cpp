// The arithmetic operators in both directions. Division goes through
// divide_checked, so 0/0 is the quiet code 8 (any value fits); the power
// rules keep real results for negative bases with integer exponents.
#include "engine/eval/arithmetic.h"

#include <cmath>

#include "engine/eval/checked_math.h"
#include "engine/eval/kernel.h"

// A zero base gives 0, and 0^0 also flags the quiet power code. A negative base needs an integer
// exponent, tested approximately: (-2)^3 is computed as -(2^3) = -8 and (-2)^4 as 2^4 = 16. A
// fractional exponent with a negative base is an exponentiation error.
double power_forward(double a, double b) {
    double in[2] = {a, b};
    if (symbolic_input(in, 2)) return 0.0;
    if (a == 0.0) {
        if (b == 0.0) set_eval_error(ERR_QUIET_POWER);
        return 0.0;
    }
    if (b == 2.0) return fp_result(a * a);
    if (a > 0.0) return checked_pow(a, b);
    if (is_even_integer(b)) return checked_pow(-a, b);
    if (is_odd_integer(b)) return -checked_pow(-a, b);
    set_eval_error(ERR_EXPONENTIATION);
    return 0.0;
}

// Solves a^b = y for a as |y|^(1/b) through exp(log|y|/b). With y = 1 the base 1 is given, and
// with b = 0 as well every base fits, hence the quiet code. A negative y needs an odd b: y = -8, b
// = 3 gives r = 2 and the result -2.
double power_base(double y, double b) {
    double in[2] = {y, b};
    if (symbolic_input(in, 2)) return 0.0;
    if (y == 0.0) {
        if (b == 0.0) set_eval_error(ERR_EXPONENTIATION);
        return 0.0;
    }
    if (y == 1.0) {
        if (b == 0.0) set_eval_error(ERR_QUIET_POWER);
        return 1.0;
    }
    if (b == 0.0) {
        // a^0 is 1 for every a: no base gives another y.
        set_eval_error(ERR_DIVISION_BY_ZERO);
        return 0.0;
    }
    double r = checked_exp(fp_result(checked_log(std::fabs(y)) / b));
    if (y > 0.0) return r;
    if (is_odd_integer(b)) return -r;
    set_eval_error(ERR_EXPONENTIATION);
    return 0.0;
}

// Solves a^b = y for b as log|y|/log|a|. When a is 1 and y is not, the division by log 1 = 0 sets
// eval_error in fp_result, which is turned into an exponentiation error. The signs must agree with
// the parity of t: y = -8, a = -2 gives t = 3, which is accepted as odd.
double power_exponent(double y, double a) {
    double in[2] = {y, a};
    if (symbolic_input(in, 2)) return 0.0;
    if (a == 0.0) {
        if (y == 1.0) return 0.0;
        set_eval_error(y == 0.0 ? ERR_QUIET_POWER : ERR_EXPONENTIATION);
        return 0.0;
    }
    if (y == 1.0) {
        if (a == 1.0) set_eval_error(ERR_QUIET_POWER);
        return 0.0;
    }
    double t = fp_result(checked_log(std::fabs(y)) / checked_log(std::fabs(a)));
    if (eval_error != 0) {
        set_eval_error(ERR_EXPONENTIATION);
        return 0.0;
    }
    if (a > 0.0 && y > 0.0) return t;
    if (a < 0.0 && y < 0.0 && is_odd_integer(t)) return t;
    if (a < 0.0 && y > 0.0 && is_even_integer(t)) return t;
    set_eval_error(ERR_EXPONENTIATION);
    return 0.0;
}

double add_forward(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] + in[1]);
}

double add_inverse(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] - in[1]);
}

double sub_forward(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] - in[1]);
}

double sub_inverse_first(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] + in[1]);
}

double sub_inverse_second(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[1] - in[0]);
}

double mul_forward(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * in[1]);
}

// divide_checked does its own symbolic test, so none is needed here; a zero divisor with a zero
// dividend gives the quiet division code rather than division by zero.
double mul_inverse(const double* in) { return divide_checked(in[0], in[1]); }

double div_forward(const double* in) { return divide_checked(in[0], in[1]); }

double div_inverse_first(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[0] * in[1]);
}

double div_inverse_second(const double* in) { return divide_checked(in[1], in[0]); }

double pow_forward(const double* in) { return power_forward(in[0], in[1]); }

double pow_inverse_first(const double* in) { return power_base(in[0], in[1]); }

double pow_inverse_second(const double* in) { return power_exponent(in[0], in[1]); }

double negate_forward(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return -in[0];
}

// Passes any value through unchanged, a symbolic one included.
double identity_forward(const double* in) {
    // It computes nothing, but flags left pending by earlier arithmetic are still turned into
    // eval_error here, as at every other routine's result.
    capture_fp_exceptions();
    return in[0];
}
