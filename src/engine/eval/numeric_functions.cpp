// Numeric built-in functions: forward, inverse and check routines.
//
// A routine wrapping a library function ends with translate_eval_error of
// its own code, so a domain error inside it shows as that function's
// argument error while a symbolic argument (code 7) stays 7. The degree
// functions reduce the angle first and so are exact at multiples of 90.
#include "engine/eval/numeric_functions.h"

#include <cmath>

#include "engine/eval/arithmetic.h"
#include "engine/eval/checked_math.h"
#include "engine/eval/kernel.h"

namespace {

// The argument expression runs first, so any error it raised is already pending when it is
// translated.
double translated(double value, int code) {
    translate_eval_error(code);
    return value;
}

}  // namespace

// Trigonometry in radians.

double sin_forward(const double* in) { return checked_sin(in[0]); }
double sin_inverse(const double* in) { return translated(checked_asin(in[0]), ERR_ASIN); }
double cos_forward(const double* in) { return checked_cos(in[0]); }
double cos_inverse(const double* in) { return translated(checked_acos(in[0]), ERR_ACOS); }
double tan_forward(const double* in) { return checked_tan(in[0]); }
// The arctangent has no argument error, so nothing is translated.
double tan_inverse(const double* in) { return checked_atan(in[0]); }

// Checks get (angle, argument).
int asin_check(const double* in) { return angles_agree(in[0], checked_asin(in[1])); }
// angles_agree gives false while an error is pending, so an argument outside [−1, 1] fails the
// check.
int acos_check(const double* in) { return angles_agree(in[0], checked_acos(in[1])); }
// The arctangent fixes an angle only modulo a half turn. Doubling both sides turns that into a
// whole turn, which angles_agree accepts: an angle of 5π/4 with argument 1 gives 5π/2 against π/2.
int atan_check(const double* in) {
    double twice = 2.0 * checked_atan(in[1]);
    return angles_agree(twice, 2.0 * in[0]);
}

// Degrees.

double sine_degrees(double x) {
    // reduce_degrees leaves r below 180 and flags a half turn for the sign. From 90 up, the cosine
    // of r−90 is used, so exact multiples of 90 land on sin 0 or cos 0: 270 becomes r=90, giving
    // −cos 0 = −1. A reduction error returns 0 with the error left pending.
    int half_turn;
    double r = reduce_degrees(x, &half_turn);
    if (eval_error != 0) return 0.0;
    double v = r >= 90.0 ? checked_cos(deg_to_rad(r - 90.0)) : checked_sin(deg_to_rad(r));
    return half_turn ? -v : v;
}

// cos x = sin(x+90), so cosd(0) becomes cos 0 = 1 exactly. fp_result records an overflow of the
// addition.
double cosine_degrees(double x) {
    if (symbolic_input(&x, 1)) return 0.0;
    return sine_degrees(fp_result(x + 90.0));
}

// The tangent repeats every half turn, so half_turn is ignored: 225 reduces to 45. At 90 the
// tangent is infinite, so code 4 is set instead of a call.
double tangent_degrees(double x) {
    int half_turn;
    double r = reduce_degrees(x, &half_turn);
    if (eval_error != 0) return 0.0;
    if (r == 90.0) {
        set_eval_error(ERR_EXPONENT_OVERFLOW);
        return 0.0;
    }
    return checked_tan(deg_to_rad(r));
}

double sind_forward(const double* in) { return sine_degrees(in[0]); }
double cosd_forward(const double* in) { return cosine_degrees(in[0]); }
double tand_forward(const double* in) { return tangent_degrees(in[0]); }

// Once translated, the pending error decides whether the conversion to degrees is skipped.
double asind_forward(const double* in) {
    double a = checked_asin(in[0]);
    translate_eval_error(ERR_ASIN);
    return eval_error ? 0.0 : rad_to_deg(a);
}

double acosd_forward(const double* in) {
    double a = checked_acos(in[0]);
    translate_eval_error(ERR_ACOS);
    return eval_error ? 0.0 : rad_to_deg(a);
}

// Like asind_forward, but with no translation, since the arctangent has no argument error.
double atand_forward(const double* in) {
    double a = checked_atan(in[0]);
    return eval_error ? 0.0 : rad_to_deg(a);
}

// The check compares in radians, converting the given angle in degrees.
int asind_check(const double* in) {
    double a = checked_asin(in[1]);
    return angles_agree(a, deg_to_rad(in[0]));
}

int acosd_check(const double* in) {
    double a = checked_acos(in[1]);
    return angles_agree(a, deg_to_rad(in[0]));
}

// Doubled for the same half-turn reason as atan_check.
int atand_check(const double* in) {
    double twice = 2.0 * checked_atan(in[1]);
    return angles_agree(2.0 * deg_to_rad(in[0]), twice);
}

// The angle of the point (abscissa b, ordinate a); atan2(0, 0) is the quiet
// code 10: the angle stays unknown.

double atan2_forward(const double* in) { return translated(checked_atan2(in[0], in[1]), ERR_QUIET_ANGLE); }

// Solves the ordinate from the angle in[0] and abscissa in[1]: a = b·tan y.
double atan2_inverse_first(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(in[1] * checked_tan(in[0]));
}

double atan2_inverse_second(const double* in) {
    if (symbolic_input(in, 2)) return 0.0;
    double y = in[0], a = in[1];
    // An angle of 0 needs ordinate 0: a = 0 is the undecidable origin (quiet), any other a is
    // impossible (ERR_ATAN2).
    if (y == 0.0) {
        set_eval_error(a == 0.0 ? ERR_QUIET_ANGLE : ERR_ATAN2);
        return 0.0;
    }
    return fp_result(a / checked_tan(y));
}

// The angle of the origin is indeterminate: every angle fits, so the check
// ends in the quiet code and decides nothing.
bool origin_angle(const double* in) {
    // Check inputs are (angle, ordinate, abscissa).
    if (in[1] != 0.0 || in[2] != 0.0) return false;
    set_eval_error(ERR_QUIET_ANGLE);
    return true;
}

int atan2_check(const double* in) {
    if (origin_angle(in)) return 0;
    return angles_agree(in[0], checked_atan2(in[1], in[2]));
}

double atan2d_forward(const double* in) {
    double a = checked_atan2(in[0], in[1]);
    translate_eval_error(ERR_QUIET_ANGLE);
    return eval_error ? 0.0 : rad_to_deg(a);
}

// In degrees the edge cases are exact. r = 90 or 270 has an infinite tangent, so no finite
// ordinate fits unless b is 0, which is the quiet case. r = 180 has tangent exactly 0, so b·0.0 is
// returned without a library call.
double atan2d_inverse_first(const double* in) {
    double y = in[0], b = in[1];
    if (symbolic_input(in, 2)) return 0.0;
    double r = fmod_checked(y, 360.0);
    if (std::fabs(r - 180.0) == 90.0) {
        set_eval_error(b == 0.0 ? ERR_QUIET_ANGLE : ERR_ATAN2);
        return 0.0;
    }
    if (r == 180.0) return b * 0.0;
    return fp_result(b * checked_tan(deg_to_rad(r)));
}

double atan2d_inverse_second(const double* in) {
    double y = in[0], a = in[1];
    if (symbolic_input(in, 2)) return 0.0;
    double r = fmod_checked(y, 360.0);
    // r = 0 or 180 has a zero tangent, so the division cannot be made; at r = 90 or 270 the
    // abscissa is exactly 0.
    if (std::fabs(r - 90.0) == 90.0) {
        set_eval_error(a == 0.0 ? ERR_QUIET_ANGLE : ERR_ATAN2);
        return 0.0;
    }
    if (std::fabs(r - 180.0) == 90.0) return 0.0;
    return fp_result(a / checked_tan(deg_to_rad(r)));
}

int atan2d_check(const double* in) {
    if (origin_angle(in)) return 0;
    double a = checked_atan2(in[1], in[2]);
    return angles_agree(a, deg_to_rad(in[0]));
}

// Hyperbolic functions.

double sinh_forward(const double* in) { return checked_sinh(in[0]); }
double cosh_forward(const double* in) { return checked_cosh(in[0]); }
double tanh_forward(const double* in) { return checked_tanh(in[0]); }

// asinh is odd, and for negative x the sum x+w cancels (x = −1e8 gives w ≈ 1e8), so the form
// −log(w−x) is used. Zero also takes this branch. An overflow of x*x for huge x is recorded as
// code 4 and then translated to ERR_ASINH.
double asinh_forward(const double* in) {
    double x = in[0];
    if (symbolic_input(in, 1)) return 0.0;
    int s = sign_of(x);
    double w = checked_sqrt(fp_result(x * x + 1.0));
    // For negative x the form without cancellation.
    double v = s == 1 ? checked_log(fp_result(x + w)) : -checked_log(fp_result(w - x));
    return translated(v, ERR_ASINH);
}

double acosh_forward(const double* in) {
    double x = in[0];
    if (symbolic_input(in, 1)) return 0.0;
    // For x below 1, x²−1 is negative, and the square-root error is translated to ERR_ACOSH.
    double w = checked_sqrt(fp_result(x * x - 1.0));
    return translated(checked_log(fp_result(x + w)), ERR_ACOSH);
}

double atanh_forward(const double* in) {
    double x = in[0];
    if (symbolic_input(in, 1)) return 0.0;
    // At x = 1 the division by zero is captured as code 3; beyond ±1 the ratio is negative and the
    // logarithm fails. Both become ERR_ATANH.
    double ratio = fp_result((1.0 + x) / (1.0 - x));
    double v = checked_log(ratio);
    return translated(fp_result(0.5 * v), ERR_ATANH);
}

// Logarithms, exponentials and roots.

double ln_forward(const double* in) { return translated(checked_log(in[0]), ERR_LN); }
double log_forward(const double* in) { return translated(checked_log10(in[0]), ERR_LOG); }
double log_inverse(const double* in) { return checked_pow(10.0, in[0]); }
double exp_forward(const double* in) { return checked_exp(in[0]); }
double sqrt_forward(const double* in) { return translated(checked_sqrt(in[0]), ERR_SQRT); }

double sqrt_inverse(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return fp_result(in[0] * in[0]);
}

double root_forward(const double* in) { return power_base(in[0], in[1]); }
double root_inverse_first(const double* in) { return power_forward(in[0], in[1]); }
// The n with y^n = a.
double root_inverse_second(const double* in) { return power_exponent(in[1], in[0]); }

// Signs, roundings, remainders and steps.

double abs_forward(const double* in) {
    // This check is what records code 7: fabs, trunc, ceil and floor raise no flag for a
    // non-finite input, so it would otherwise pass through unreported.
    if (symbolic_input(in, 1)) return 0.0;
    return std::fabs(in[0]);
}

double sgn_forward(const double* in) { return static_cast<double>(sign_of(in[0])); }

double int_forward(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return std::trunc(in[0]);
}

double ceiling_forward(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return std::ceil(in[0]);
}

double floor_forward(const double* in) {
    if (symbolic_input(in, 1)) return 0.0;
    return std::floor(in[0]);
}

// A zero divisor leaves code 3, which becomes ERR_MOD.
double mod_forward(const double* in) { return translated(fmod_checked(in[0], in[1]), ERR_MOD); }

// 0 only when in[0] < in[1]: STEP(2, 3) is 0 and STEP(3, 3) is 1. A not-a-number leaves code 7 and
// yields 1.
double step_forward(const double* in) { return compare_exact(in[0], in[1]) == -1 ? 0.0 : 1.0; }

double e_forward(const double*) { return 2.718281828459045; }
double pi_forward(const double*) { return pi_value(); }
