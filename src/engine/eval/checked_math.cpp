// Library functions with their errors reported through math_error_handler.
#include "engine/eval/checked_math.h"

#include <cmath>

#include "engine/eval/kernel.h"

namespace {

// Captures what is pending and rejects an argument that is not finite.
bool begin_call(double x) {
    // Flags raised by the caller's arithmetic are recorded now, before end_call discards what the
    // library call raises. A non-finite argument is reported as MATH_DOMAIN with that argument,
    // which math_error_handler maps to ERR_ARGUMENT.
    capture_fp_exceptions();
    if (std::isfinite(x)) return true;
    math_error_handler(MATH_DOMAIN, x);
    return false;
}

// Always returns 0; the handler's return value is not used.
double fail(int kind, double x) {
    math_error_handler(kind, x);
    return 0.0;
}

// Drops the flags the library raised and reports an overflowed result.
double end_call(double result, double x) {
    // Any flags from the library call are dropped, so only an infinite result is reported:
    // checked_exp(1000.0) returns 0 with MATH_OVERFLOW.
    discard_fp_exceptions();
    if (std::isinf(result)) return fail(MATH_OVERFLOW, x);
    return result;
}

}  // namespace

double checked_sqrt(double x) {
    if (!begin_call(x)) return 0.0;
    if (x < 0) return fail(MATH_DOMAIN, x);
    return end_call(std::sqrt(x), x);
}

double checked_log(double x) {
    if (!begin_call(x)) return 0.0;
    if (x < 0) return fail(MATH_DOMAIN, x);
    // log of zero is reported as a singularity, unlike a negative argument, which is a domain
    // error.
    if (x == 0) return fail(MATH_SINGULARITY, x);
    return end_call(std::log(x), x);
}

double checked_log10(double x) {
    if (!begin_call(x)) return 0.0;
    if (x < 0) return fail(MATH_DOMAIN, x);
    if (x == 0) return fail(MATH_SINGULARITY, x);
    return end_call(std::log10(x), x);
}

double checked_exp(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::exp(x), x);
}

double checked_pow(double x, double y) {
    if (!begin_call(x)) return 0.0;
    // A non-finite exponent is reported with the exponent itself, so the handler sees the
    // non-finite value.
    if (!std::isfinite(y)) return fail(MATH_DOMAIN, y);
    // 0^0 is a domain error and zero to a negative power a singularity, e.g. checked_pow(0, -1).
    if (x == 0 && y <= 0) return fail(y == 0 ? MATH_DOMAIN : MATH_SINGULARITY, x);
    // A negative base needs an integral exponent, so checked_pow(-8, 1.0/3) fails here;
    // power_forward and power_base avoid this by working on the magnitude.
    if (x < 0 && std::trunc(y) != y) return fail(MATH_DOMAIN, x);
    return end_call(std::pow(x, y), x);
}

double checked_sin(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::sin(x), x);
}

double checked_cos(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::cos(x), x);
}

double checked_tan(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::tan(x), x);
}

double checked_asin(double x) {
    if (!begin_call(x)) return 0.0;
    if (x < -1.0 || x > 1.0) return fail(MATH_DOMAIN, x);
    return end_call(std::asin(x), x);
}

double checked_acos(double x) {
    if (!begin_call(x)) return 0.0;
    if (x < -1.0 || x > 1.0) return fail(MATH_DOMAIN, x);
    return end_call(std::acos(x), x);
}

double checked_atan(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::atan(x), x);
}

double checked_atan2(double y, double x) {
    if (!begin_call(y)) return 0.0;
    if (!std::isfinite(x)) return fail(MATH_DOMAIN, x);
    // The angle of (0, 0) has no value and is reported as a domain error.
    if (y == 0 && x == 0) return fail(MATH_DOMAIN, y);
    return end_call(std::atan2(y, x), y);
}

double checked_sinh(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::sinh(x), x);
}

double checked_cosh(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::cosh(x), x);
}

double checked_tanh(double x) {
    if (!begin_call(x)) return 0.0;
    return end_call(std::tanh(x), x);
}
