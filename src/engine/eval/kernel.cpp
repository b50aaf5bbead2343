// The pending evaluation error, the capture of floating-point exceptions and
// library errors, and the integer, sign and angle utilities.
#include "engine/eval/kernel.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/eval/tolerance.h"

int16_t eval_error = 0;

namespace {

constexpr int TRAPPED_EXCEPTIONS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The floating-point environment as the kernel needs it: the exception flags
// raised (both units' flags together, as fetestexcept reports them) and
// whether both units round to nearest. On x86-64 they are read straight from
// the x87 status and control words and the SSE control register: the library
// calls cost far more than the reads, and every numeric routine makes one.
// Kept out of line, as the library calls they replace were, so that the
// routines around them compile as before: each read is a call.
#if defined(__x86_64__)

[[gnu::noinline]] int raised_flags() {
    uint16_t status;
    uint32_t csr;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return (status | csr) & FE_ALL_EXCEPT;
}

// Nothing to clear and nothing to reload: no trapped flag raised, and the
// rounding fields of the x87 control word (bits 10-11) and of the SSE control
// register (bits 13-14) both at round to nearest.
[[gnu::noinline]] bool environment_clean() {
    uint16_t status, control;
    uint32_t csr;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    __asm__ volatile("fnstcw %0" : "=m"(control));
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return ((status | csr) & TRAPPED_EXCEPTIONS) == 0 && (control & 0x0C00) == 0 && (csr & 0x6000) == 0;
}

#else

int raised_flags() { return std::fetestexcept(FE_ALL_EXCEPT); }

bool environment_clean() { return false; }

#endif

// The exponent field alone decides finiteness: all ones is not finite.
bool exponent_finite(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull;
}

void record_error(int code) {
    capture_fp_exceptions();
    if (eval_error == 0) eval_error = static_cast<int16_t>(code);
}

long double fmod_extended(long double a, long double b) {
    if (b == 0) {
        record_error(ERR_DIVISION_BY_ZERO);
        return 0;
    }
    return a - std::trunc(a / b) * b;
}

}  // namespace

void clear_eval_error() {
    // The flags of the masked exceptions (inexact, underflow) are never
    // read, so when no trapped flag is raised and the rounding is right
    // there is nothing to reinitialise.
    if (!environment_clean()) {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
    }
    eval_error = 0;
}

void set_eval_error(int code) {
    clear_eval_error();
    eval_error = static_cast<int16_t>(code);
}

void translate_eval_error(int code) {
    capture_fp_exceptions();
    if (eval_error != 0 && eval_error != ERR_ARGUMENT) set_eval_error(code);
}

void fp_exception_handler(int kind) {
    if (eval_error != 0) return;
    switch (kind) {
    case FP_INVALID:
    case FP_UNEMULATED:
    case FP_SQRT_NEGATIVE: eval_error = ERR_ARGUMENT; break;
    case FP_ZERO_DIVIDE: eval_error = ERR_DIVISION_BY_ZERO; break;
    case FP_OVERFLOW: eval_error = ERR_EXPONENT_OVERFLOW; break;
    case FP_UNDERFLOW: eval_error = ERR_UNDERFLOW; break;
    case FP_STACK_OVERFLOW: eval_error = ERR_FP_STACK_OVERFLOW; break;
    case FP_STACK_UNDERFLOW: eval_error = ERR_FP_STACK_UNDERFLOW; break;
    default: break;  // denormal operand, inexact result
    }
}

int math_error_handler(int kind, double first_argument) {
    if (eval_error != 0) return 1;
    switch (kind) {
    case MATH_DOMAIN: eval_error = exponent_finite(first_argument) ? ERR_DOMAIN : ERR_ARGUMENT; break;
    case MATH_SINGULARITY: eval_error = ERR_DOMAIN; break;
    case MATH_OVERFLOW: eval_error = ERR_EXPONENT_OVERFLOW; break;
    default: break;  // underflow, loss of significance
    }
    return 1;
}

void capture_fp_exceptions() {
    int raised = raised_flags() & TRAPPED_EXCEPTIONS;
    if (!raised) return;
    // The flags do not say which came first; a division by zero or an
    // overflow is what starts the chains that end in an invalid operation.
    if (raised & FE_DIVBYZERO) fp_exception_handler(FP_ZERO_DIVIDE);
    if (raised & FE_OVERFLOW) fp_exception_handler(FP_OVERFLOW);
    if (raised & FE_INVALID) fp_exception_handler(FP_INVALID);
    std::feclearexcept(TRAPPED_EXCEPTIONS);
}

void discard_fp_exceptions() {
    if (raised_flags() & TRAPPED_EXCEPTIONS) std::feclearexcept(FE_ALL_EXCEPT);
}

double fp_result(double x) {
    capture_fp_exceptions();
    return x;
}

bool record_symbolic_input() {
    capture_fp_exceptions();
    fp_exception_handler(FP_INVALID);
    return true;
}

double divide_checked(double p, double q) {
    double in[2] = {p, q};
    if (symbolic_input(in, 2)) return 0.0;
    if (q == 0.0) {
        record_error(p == 0.0 ? ERR_QUIET_DIVISION : ERR_DIVISION_BY_ZERO);
        return 0.0;
    }
    return fp_result(p / q);
}

double fmod_checked(double a, double b) {
    double in[2] = {a, b};
    if (symbolic_input(in, 2)) return 0.0;
    return fp_result(static_cast<double>(fmod_extended(a, b)));
}

int compare_exact(double a, double b) {
    double in[2] = {a, b};
    if (symbolic_input(in, 2)) return 0;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int sign_of(double x) {
    if (symbolic_input(&x, 1)) return 0;
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

double round_nearest(double x) { return std::nearbyint(x); }

bool near_integer(double x, int* n) {
    if (!(std::fabs(x) <= 32767.0)) return false;
    if (std::trunc(x) == x) {
        *n = static_cast<int>(x);
        return true;
    }
    double r = round_nearest(x);
    if (!approx_equal(x, r)) return false;
    *n = static_cast<int>(r);
    return true;
}

bool is_even_integer(double x) {
    double m = std::fabs(x);
    double t = 2.0 * std::trunc((m + 1.0) * 0.5);
    return approx_equal(t, m);
}

bool is_odd_integer(double x) {
    double m = std::fabs(x);
    double t = 2.0 * std::trunc(m * 0.5) + 1.0;
    return approx_equal(t, m);
}

// The floating-point unit's pi: pi rounded to a 64-bit significand.
const long double pi_extended = 3.14159265358979323851281e0L;

double pi_value() { return static_cast<double>(pi_extended); }

double deg_to_rad(double x) { return static_cast<double>(x * (pi_extended / 180.0L)); }

double rad_to_deg(double x) { return static_cast<double>(x * (180.0L / pi_extended)); }

double reduce_degrees(double x, int* half_turn) {
    double r = fmod_checked(x, 360.0);
    *half_turn = 0;
    if (r >= 180.0) {
        r -= 180.0;
        *half_turn = 1;
    }
    return r;
}

bool angles_agree(double a, double b) {
    capture_fp_exceptions();
    if (eval_error != 0) return false;
    double in[2] = {a, b};
    if (symbolic_input(in, 2)) return false;
    long double turn = pi_extended + pi_extended;
    double rb = static_cast<double>(fmod_extended(b, turn));
    double ra = static_cast<double>(fmod_extended(a, turn));
    return approx_equal(rb, ra);
}

namespace {

constexpr int16_t RANDOM_START[7] = {4681, 9362, 14043, 18724, 23405, 28086, 32767};
int16_t random_table[7] = {4681, 9362, 14043, 18724, 23405, 28086, 32767};
int random_i = 0;
int random_j = 2;

}  // namespace

double next_random() {
    random_table[random_i] = static_cast<int16_t>(static_cast<uint16_t>(random_table[random_i]) +
                                                  static_cast<uint16_t>(random_table[random_j]));
    double result = random_table[random_i] / 32767.0;
    random_i = (random_i + 1) % 7;
    random_j = (random_j + 1) % 7;
    return result;
}

void random_reset() {
    for (int k = 0; k < 7; ++k) random_table[k] = RANDOM_START[k];
    random_i = 0;
    random_j = 2;
}
