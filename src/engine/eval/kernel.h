// The numeric kernel shared by every operator and built-in function.
//
// One pending evaluation error code (`eval_error`) through which every
// numeric routine reports failure, the first error of a computation winning;
// the mapping of floating-point exceptions and mathematics-library errors to
// that code; the integer, sign and angle utilities; the pseudo-random
// generator of the iterative solver; and the texts of the status codes.
//
// Floating-point exceptions are caught by testing the status flags: every
// numeric routine ends by folding the pending flags (invalid operation,
// division by zero, overflow) into `eval_error` with capture_fp_exceptions,
// and library functions are reached through the checked wrappers of
// eval/checked_math.h, which test their arguments before the call.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/text.h"

// Evaluation status codes.
enum : int16_t {
    ERR_FP_STACK_OVERFLOW = 1,
    ERR_FP_STACK_UNDERFLOW = 2,
    ERR_DIVISION_BY_ZERO = 3,
    ERR_EXPONENT_OVERFLOW = 4,
    ERR_UNDERFLOW = 5,
    ERR_DOMAIN = 6,
    ERR_ARGUMENT = 7,
    ERR_QUIET_DIVISION = 8,
    ERR_QUIET_POWER = 9,
    ERR_QUIET_ANGLE = 10,
    ERR_SQRT = 11,
    ERR_LOG = 12,
    ERR_EXPONENTIATION = 13,
    ERR_ASIN = 14,
    ERR_ACOS = 15,
    ERR_ASINH = 16,
    ERR_ATANH = 17,
    ERR_ATAN2 = 18,
    ERR_VALUE = 19,
    ERR_MOD = 20,
    ERR_SINH = 21,
    ERR_COSH = 22,
    ERR_TANH = 23,
    ERR_ACOSH = 24,
    ERR_LN = 25,
    ERR_POWER = 26,
    ERR_GIVEN = 27,
    ERR_ERF = 28,
    ERR_GAMMA = 29,
    ERR_KNOWN = 30,
    ERR_EVLTD = 31,
    ERR_EVALUATION = 33,
    ERR_BOOLEAN = 34,
    ERR_SYMBOLIC = 35,
    ERR_DEPENDENCY = 36,
    ERR_ABORTED = 37,
    ERR_OUT_OF_MEMORY = 38,
    ERR_TOO_MANY_GUESSES = 39,
    ERR_INCONSISTENT = 40,
};

// The lowest and highest codes that have a status text.
constexpr int STATUS_CODE_FIRST = -7;
constexpr int STATUS_CODE_LAST = 40;

// The pending evaluation error; 0 when none.
extern int16_t eval_error;

// Clears the floating-point status flags, reloads the rounding mode (to
// nearest, ties to even) and sets eval_error to 0. Cheap when nothing needs
// it: only the flags of the trapped exceptions are ever read, so the others
// may stay raised, and the rounding mode is loaded only when it changed.
void clear_eval_error();
// clear_eval_error, then eval_error = code.
void set_eval_error(int code);
// If eval_error is neither 0 nor 7: clear_eval_error, then eval_error = code.
void translate_eval_error(int code);

// Kinds of floating-point exception, as the platform reports them.
enum FpExceptionKind {
    FP_INVALID,
    FP_DENORMAL,
    FP_ZERO_DIVIDE,
    FP_OVERFLOW,
    FP_UNDERFLOW,
    FP_INEXACT,
    FP_UNEMULATED,
    FP_SQRT_NEGATIVE,
    FP_STACK_OVERFLOW,
    FP_STACK_UNDERFLOW,
};

// Kinds of mathematics-library error.
enum MathErrorKind {
    MATH_DOMAIN,
    MATH_SINGULARITY,
    MATH_OVERFLOW,
    MATH_UNDERFLOW,
    MATH_TOTAL_LOSS,
    MATH_PARTIAL_LOSS,
};

// Record an exception or a library error while eval_error is 0.
void fp_exception_handler(int kind);
// Always answers 1 (handled).
int math_error_handler(int kind, double first_argument);

// Folds the floating-point status flags raised since the last call (division
// by zero 3, overflow 4, invalid operation 7) into eval_error while it is 0,
// then clears them. Every numeric routine calls it before it returns.
void capture_fp_exceptions();
// Drops the flags raised since the last capture without recording them (a
// library call's own flags: its errors are reported by argument checks).
void discard_fp_exceptions();
// capture_fp_exceptions, then x: the usual way for a routine to return.
double fp_result(double x);
// Captures what is pending, then records code 7; returns true.
bool record_symbolic_input();
// True, with code 7 recorded, when any of the count inputs is not finite
// (a symbolic value is a not-a-number). Every routine starts with it.
inline bool symbolic_input(const double* in, int count) {
    for (int i = 0; i < count; ++i)
        if ((std::bit_cast<uint64_t>(in[i]) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
            return record_symbolic_input();
    return false;
}

// p / q; q == 0 (either sign) gives the quiet code 8 when p is 0, else 3.
double divide_checked(double p, double q);
// a - trunc(a / b) * b, the sign following a; b == 0 gives code 3.
double fmod_checked(double a, double b);
// -1, 0 or +1; a not-a-number leaves code 7 and gives 0.
int compare_exact(double a, double b);
// -1, 0 or +1 (-0.0 gives 0); a not-a-number leaves code 7 and gives 0.
int sign_of(double x);
// The nearest integer, ties to even.
double round_nearest(double x);

// True with *n set when |x| <= 32767 and x is (within tolerance) an integer.
bool near_integer(double x, int* n);
bool is_even_integer(double x);
bool is_odd_integer(double x);

// The floating-point unit's pi (extended precision) and angle conversions.
extern const long double pi_extended;
double pi_value();
double deg_to_rad(double x);
double rad_to_deg(double x);
// r = fmod_checked(x, 360); when r >= 180, r - 180 with *half_turn = 1.
double reduce_degrees(double x, int* half_turn);
// Angles in radians agree modulo a whole turn (remainders keep their signs);
// false while an error is pending.
bool angles_agree(double a, double b);

// The next number of the additive generator, in [-32768/32767, 1].
double next_random();
// Restores the generator's start state (test isolation).
void random_reset();

// Appends the text of a status code (-7 .. 40); nothing for other codes.
void status_text(int code, TextBuffer* buffer);
