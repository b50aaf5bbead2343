// The numeric kernel: error capture, status texts, tolerance, integer and
// angle utilities and the random generator.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "engine/eval/checked_math.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/system/memory.h"

namespace {

// Resets the heap, the pending evaluation error and the random generator, so every test sees no
// pending code and the generator's first value.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        clear_eval_error();
        random_reset();
    }
    void TearDown() override { clear_eval_error(); }
};

// Renders a status code through status_text into a fresh 80-character buffer and returns a copy.
std::string status_string(int code) {
    TextBuffer* b = text_create(80);
    status_text(code, b);
    std::string s(text_chars(b), b->length);
    text_free(b);
    return s;
}

// Negative codes are rule states and zero means satisfied. Positive codes are error messages.
// Codes with no message, including the out-of-range -8 and 41, give an empty string.
TEST_F(KernelTest, StatusTexts) {
    struct Case { int code; const char* text; } cases[] = {
        {-7, "Cancelled"}, {-6, "* Undetermined condition"}, {-5, "* Unsatisfied"}, {-4, ""},
        {-3, "* Ignored"}, {-2, "  Comment"}, {-1, "% Unparsed"}, {0, "  Satisfied"},
        {1, "System error: stack overflow"}, {2, "System error: stack underflow"},
        {3, "Division by zero"}, {4, "Exponent overflow"}, {5, ""}, {6, ""}, {7, "Argument error"},
        {8, ""}, {9, ""}, {10, ""}, {11, "SQRT: Argument error"}, {13, "Exponentiation: Argument error"},
        {18, "ATAN2: Argument error"}, {26, "POWER: Argument error"}, {29, "GAMMA: Argument error"},
        {31, "EVLTD: Argument error"}, {32, ": Argument error"}, {33, "System error: evaluation error"},
        {34, "Invalid Boolean argument"}, {35, "Invalid symbolic computation"},
        {36, "Iteration: Dependency error"}, {37, "Solution aborted"}, {38, "Out of memory"},
        {39, "Iteration: Too many guesses"}, {40, "Inconsistent"}, {41, ""}, {-8, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(status_string(c.code), c.text) << c.code;
}

// status_text appends after what the buffer already holds rather than replacing it.
TEST_F(KernelTest, StatusTextAppends) {
    TextBuffer* b = text_create(80);
    text_set(b, "> ");
    status_text(3, b);
    EXPECT_EQ(std::string(text_chars(b), b->length), "> Division by zero");
    text_free(b);
}

// Near zero, values are compared by absolute difference (1e-7 against -1e-7 agree, 1e-7 against
// 2e-6 do not); larger values are compared by relative difference. Worked: 1.0 against 1 +
// 1.0000005e-6 gives a ratio of 1.0000005e-6, just over the limit. Reversed, the ratio is divided
// by the larger value and falls just under.
TEST_F(KernelTest, ApproxEqualIsAsymmetric) {
    struct Case { double a, b; int expected; } cases[] = {
        {1e-7, -1e-7, 1}, {1e-7, 2e-6, 0}, {1, 1.000001, 1}, {0, 1e-6, 1}, {1e-6, 0, 1},
        {2e-6, 1e-7, 0}, {1, 1.0000011, 0}, {-5, 5, 0},
        // The ratio takes the first argument as denominator.
        {1.0, 1.0 + 1.0000005e-6, 0}, {1.0 + 1.0000005e-6, 1.0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(approx_equal(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// The handlers set a code only while none is pending, so the divide-by-zero from the first call
// survives the later two. set_eval_error writes unconditionally.
TEST_F(KernelTest, FirstErrorWins) {
    fp_exception_handler(FP_ZERO_DIVIDE);
    fp_exception_handler(FP_OVERFLOW);
    math_error_handler(MATH_DOMAIN, 1.0);
    EXPECT_EQ(eval_error, ERR_DIVISION_BY_ZERO);
    set_eval_error(ERR_GAMMA);  // overwrites
    EXPECT_EQ(eval_error, ERR_GAMMA);
    clear_eval_error();
    EXPECT_EQ(eval_error, 0);
}

// Masked kinds (denormal, inexact) leave code 0. Invalid, unemulated and negative-square-root
// kinds all map to argument error 7.
TEST_F(KernelTest, ExceptionAndLibraryMappings) {
    struct Case { int kind; int code; } fp[] = {
        {FP_INVALID, 7}, {FP_DENORMAL, 0}, {FP_ZERO_DIVIDE, 3}, {FP_OVERFLOW, 4}, {FP_UNDERFLOW, 5},
        {FP_INEXACT, 0}, {FP_UNEMULATED, 7}, {FP_SQRT_NEGATIVE, 7}, {FP_STACK_OVERFLOW, 1},
        {FP_STACK_UNDERFLOW, 2},
    };
    for (const Case& c : fp) {
        clear_eval_error();
        fp_exception_handler(c.kind);
        EXPECT_EQ(eval_error, c.code) << c.kind;
    }
    // Domain and singularity errors on finite arguments give 6, but a NaN or infinite argument
    // gives argument error 7. Underflow and loss of precision set nothing, and the handler returns
    // 1 in every case.
    struct MathCase { int kind; double argument; int code; } math[] = {
        {MATH_DOMAIN, -1.0, 6}, {MATH_DOMAIN, NAN, 7}, {MATH_DOMAIN, INFINITY, 7}, {MATH_SINGULARITY, 0.0, 6},
        {MATH_OVERFLOW, 1000.0, 4}, {MATH_UNDERFLOW, -1000.0, 0}, {MATH_TOTAL_LOSS, 1e300, 0},
        {MATH_PARTIAL_LOSS, 1e20, 0},
    };
    for (const MathCase& c : math) {
        clear_eval_error();
        EXPECT_EQ(math_error_handler(c.kind, c.argument), 1);
        EXPECT_EQ(eval_error, c.code) << c.kind;
    }
}

// translate_eval_error replaces only code 6, as set by math_error_handler, with the function's own
// code. No pending code stays 0, and an argument error from an invalid operation stays
// ERR_ARGUMENT.
TEST_F(KernelTest, TranslateKeepsArgumentError) {
    translate_eval_error(ERR_SQRT);
    EXPECT_EQ(eval_error, 0);
    fp_exception_handler(FP_INVALID);
    translate_eval_error(ERR_SQRT);
    EXPECT_EQ(eval_error, ERR_ARGUMENT);
    clear_eval_error();
    math_error_handler(MATH_DOMAIN, -1.0);
    translate_eval_error(ERR_SQRT);
    EXPECT_EQ(eval_error, ERR_SQRT);
}

// Arithmetic on run-time values; volatile keeps the compiler from folding.
TEST_F(KernelTest, FloatingPointFlagsAreCaptured) {
    volatile double zero = 0.0, one = 1.0, big = 1e308;
    // fp_result converts the flags raised while its argument was computed: 1/0 raises
    // divide-by-zero, 1e308 squared raises overflow, and 0/0 raises invalid.
    fp_result(one / zero);
    EXPECT_EQ(eval_error, ERR_DIVISION_BY_ZERO);
    clear_eval_error();
    fp_result(big * big);
    EXPECT_EQ(eval_error, ERR_EXPONENT_OVERFLOW);
    clear_eval_error();
    fp_result(zero / zero);
    EXPECT_EQ(eval_error, ERR_ARGUMENT);
    clear_eval_error();
    volatile double tiny = 1e-308;
    // 1e-308 squared is far below the smallest double and becomes 0, raising underflow and
    // inexact, neither of which maps to a code.
    fp_result(tiny * tiny);  // underflow is masked
    EXPECT_EQ(eval_error, 0);
}

// The flags of both units count: long double arithmetic runs on the x87
// unit, double arithmetic on SSE.
TEST_F(KernelTest, ExtendedPrecisionFlagsAreCaptured) {
    // 1e4000L exists only in the extended exponent range, and squaring it overflows even long
    // double.
    volatile long double zero = 0.0L, one = 1.0L, big = 1e4000L;
    struct Case { long double (*operation)(long double, long double, long double); int code; } cases[] = {
        {[](long double z, long double o, long double) { return o / z; }, ERR_DIVISION_BY_ZERO},
        {[](long double, long double, long double b) { return b * b; }, ERR_EXPONENT_OVERFLOW},
        {[](long double z, long double, long double) { return z / z; }, ERR_ARGUMENT},
    };
    for (const Case& c : cases) {
        clear_eval_error();
        // Storing into a volatile forces the operation to run before capture_fp_exceptions reads
        // the flags.
        volatile long double result = c.operation(zero, one, big);
        (void)result;
        capture_fp_exceptions();
        EXPECT_EQ(eval_error, c.code);
    }
}

// Clearing drops what either unit raised before, while flags of the masked
// exceptions (inexact, underflow) never become a code.
TEST_F(KernelTest, ClearingDropsPendingFlags) {
    // Each lambda leaves a different flag pending: double overflow, long double overflow, and long
    // double invalid.
    void (*raise[])() = {
        [] { volatile double big = 1e308, product = big * big; (void)product; },
        [] { volatile long double big = 1e4000L, product = big * big; (void)product; },
        [] { volatile long double zero = 0.0L, quotient = zero / zero; (void)quotient; },
    };
    // After clearing, 1/3 raises only inexact and tiny squared only underflow, so neither should
    // produce a code. big squared then shows that capture still works after the clear.
    volatile double big = 1e308, three = 3.0, tiny = 1e-308;
    for (auto* r : raise) {
        r();
        clear_eval_error();
        fp_result(1.0 / three);
        EXPECT_EQ(eval_error, 0);
        fp_result(tiny * tiny);
        EXPECT_EQ(eval_error, 0);
        fp_result(big * big);
        EXPECT_EQ(eval_error, ERR_EXPONENT_OVERFLOW);
    }
}

// Clearing loads round-to-nearest again whatever changed it, on both units.
TEST_F(KernelTest, ClearingRestoresRoundToNearest) {
    // The reference quotients are taken in the default mode. Because 1/3 is inexact, its last bit
    // depends on the rounding mode, and that exposes a mode left changed.
    volatile double one = 1.0, three = 3.0;
    volatile long double one_extended = 1.0L, three_extended = 3.0L;
    double nearest = one / three;
    long double nearest_extended = one_extended / three_extended;
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        EXPECT_NE(std::fegetround(), FE_TONEAREST);
        clear_eval_error();
        EXPECT_EQ(std::fegetround(), FE_TONEAREST) << mode;
        EXPECT_EQ(one / three, nearest) << mode;
        EXPECT_EQ(one_extended / three_extended, nearest_extended) << mode;
        // Under round-to-nearest, ties go to the even neighbour, so 2.5 gives 2.
        EXPECT_EQ(round_nearest(2.5), 2.0) << mode;
    }
}

// Domain errors give 6, overflow gives 4, and underflow such as exp(-1000) is silent. A NaN
// argument of either sign gives 7.
TEST_F(KernelTest, CheckedLibraryCalls) {
    struct Case { double (*f)(double); double x; int code; } cases[] = {
        {checked_sqrt, -1.0, 6}, {checked_sqrt, 4.0, 0}, {checked_log, 0.0, 6}, {checked_log, -1.0, 6},
        {checked_log10, 0.0, 6}, {checked_exp, 1000.0, 4}, {checked_exp, -1000.0, 0},
        {checked_asin, 1.5, 6}, {checked_acos, -1.5, 6}, {checked_sinh, 1000.0, 4},
        {checked_cosh, -1000.0, 4}, {checked_sin, NAN, 7}, {checked_log, -NAN, 7},
    };
    for (const Case& c : cases) {
        clear_eval_error();
        c.f(c.x);
        EXPECT_EQ(eval_error, c.code) << c.x;
    }
    clear_eval_error();
    // atan2 with both arguments zero counts as a domain error.
    checked_atan2(0.0, 0.0);
    EXPECT_EQ(eval_error, ERR_DOMAIN);
    clear_eval_error();
    checked_pow(10.0, 400.0);
    EXPECT_EQ(eval_error, ERR_EXPONENT_OVERFLOW);
    clear_eval_error();
    // A negative base with an integral exponent is valid: (-2)^3 = -8 with no code.
    EXPECT_EQ(checked_pow(-2.0, 3.0), -8.0);
    EXPECT_EQ(eval_error, 0);
}

// 0/0 gives the quiet-division code even with a negative-zero divisor, while a nonzero dividend
// over zero gives division by zero. A NaN dividend gives argument error.
TEST_F(KernelTest, DivideChecked) {
    EXPECT_EQ(divide_checked(6.0, 3.0), 2.0);
    EXPECT_EQ(eval_error, 0);
    divide_checked(0.0, -0.0);
    EXPECT_EQ(eval_error, ERR_QUIET_DIVISION);
    clear_eval_error();
    divide_checked(5.0, -0.0);
    EXPECT_EQ(eval_error, ERR_DIVISION_BY_ZERO);
    clear_eval_error();
    divide_checked(NAN, 2.0);
    EXPECT_EQ(eval_error, ERR_ARGUMENT);
}

// The remainder keeps the dividend's sign, as C fmod does: -7 mod 3 = -1 and 7 mod -3 = 1. A zero
// divisor reports division by zero.
TEST_F(KernelTest, FmodChecked) {
    EXPECT_EQ(fmod_checked(-7.0, 3.0), -1.0);
    EXPECT_EQ(fmod_checked(7.5, 2.0), 1.5);
    EXPECT_EQ(fmod_checked(7.0, -3.0), 1.0);
    EXPECT_EQ(eval_error, 0);
    fmod_checked(7.0, 0.0);
    EXPECT_EQ(eval_error, ERR_DIVISION_BY_ZERO);
}

// compare_exact has no tolerance: 3 against 3.0000001 gives -1 although approx_equal would call
// them equal. sign_of gives 0 for -0.0. Both return 0 on NaN and report an argument error.
TEST_F(KernelTest, CompareAndSign) {
    EXPECT_EQ(compare_exact(3.0, 3.0000001), -1);
    EXPECT_EQ(compare_exact(2.0, 2.0), 0);
    EXPECT_EQ(compare_exact(2.0, -2.0), 1);
    EXPECT_EQ(sign_of(-0.0), 0);
    EXPECT_EQ(sign_of(-3.0), -1);
    EXPECT_EQ(sign_of(1e-300), 1);
    EXPECT_EQ(eval_error, 0);
    EXPECT_EQ(compare_exact(NAN, 1.0), 0);
    EXPECT_EQ(eval_error, ERR_ARGUMENT);
    clear_eval_error();
    EXPECT_EQ(sign_of(NAN), 0);
    EXPECT_EQ(eval_error, ERR_ARGUMENT);
}

TEST_F(KernelTest, RoundNearestTiesToEven) {
    // Halfway values go to the even neighbour on both sides of zero; 2.4999 just below a half
    // rounds down.
    struct Case { double x, r; } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}};
    for (const Case& c : cases) EXPECT_EQ(round_nearest(c.x), c.r) << c.x;
}

TEST_F(KernelTest, NearIntegerAndParity) {
    // Values within a small tolerance of an integer count, so 3.9999999 gives 4. 32767 passes, but
    // 32768 and -32767.0000001 do not, so the magnitude bound is applied to x before rounding.
    struct Case { double x; bool ok; int n; } cases[] = {
        {4.0000001, true, 4}, {32768, false, 0}, {-3, true, -3}, {32767, true, 32767}, {-32767.0000001, false, 0},
        {2.5, false, 0}, {3.9999999, true, 4}, {-0.0000001, true, 0},
    };
    for (const Case& c : cases) {
        int n = 99;
        EXPECT_EQ(near_integer(c.x, &n), c.ok) << c.x;
        if (c.ok) {
            EXPECT_EQ(n, c.n) << c.x;
        }
    }
    // Parity uses the same tolerance: 3.9999999 counts as even and 2.9999999 as odd. Non-integers
    // such as 2.5 are neither.
    struct Parity { double x; bool even, odd; } parity[] = {
        {0, true, false}, {4, true, false}, {3.9999999, true, false}, {3, false, true}, {2.9999999, false, true},
        {-3, false, true}, {-4, true, false}, {2.5, false, false}, {0.5, false, false}, {1001, false, true},
    };
    for (const Parity& p : parity) {
        EXPECT_EQ(is_even_integer(p.x), p.even) << p.x;
        EXPECT_EQ(is_odd_integer(p.x), p.odd) << p.x;
    }
}

TEST_F(KernelTest, ReduceDegrees) {
    // The angle is taken modulo 360 with its sign kept, and a remaining half-turn is removed and
    // reported in half. Worked: 450 leaves 90 with half 0, while 270 loses 180 to give 90 with
    // half 1, and 540 leaves 180, which becomes 0 with half 1.
    struct Case { double x, r; int half; } cases[] = {
        {-90, -90, 0}, {270, 90, 1}, {720, 0, 0}, {180, 0, 1}, {179, 179, 0}, {450, 90, 0}, {-450, -90, 0}, {540, 0, 1},
    };
    for (const Case& c : cases) {
        int half = -1;
        EXPECT_EQ(reduce_degrees(c.x, &half), c.r) << c.x;
        EXPECT_EQ(half, c.half) << c.x;
    }
}

TEST_F(KernelTest, PiAndAngleConversions) {
    // Both conversions hit pi and 180 exactly; only 90 degrees is compared with a tolerance.
    EXPECT_EQ(pi_value(), M_PI);
    EXPECT_EQ(deg_to_rad(180.0), M_PI);
    EXPECT_EQ(rad_to_deg(M_PI), 180.0);
    EXPECT_EQ(deg_to_rad(0.0), 0.0);
    EXPECT_NEAR(deg_to_rad(90.0), M_PI / 2, 1e-16);
}

TEST_F(KernelTest, AnglesAgree) {
    // Angles agree when their remainders modulo 2π match, so adding whole turns in either argument
    // keeps agreement.
    EXPECT_TRUE(angles_agree(0.5, 0.5 + 2 * M_PI));
    EXPECT_TRUE(angles_agree(0.5 + 4 * M_PI, 0.5));
    // Remainders keep their signs: -pi/2 and 3pi/2 do not agree.
    EXPECT_FALSE(angles_agree(-M_PI / 2, 3 * M_PI / 2));
    // π - 0.5 has the same sine as 0.5, but it is a different angle.
    EXPECT_FALSE(angles_agree(0.5, M_PI - 0.5));
    // A pending error makes even equal angles disagree, and the check leaves that error set.
    fp_exception_handler(FP_INVALID);
    EXPECT_FALSE(angles_agree(1.0, 1.0));
    EXPECT_EQ(eval_error, ERR_ARGUMENT);  // stays pending
}

TEST_F(KernelTest, RandomSequence) {
    // Results are 16-bit signed integers scaled by 1/32767, which gives the range [-32768/32767,
    // 1] checked in the loop below.
    EXPECT_EQ(next_random(), 18724 / 32767.0);
    EXPECT_EQ(next_random(), 28086 / 32767.0);
    EXPECT_EQ(next_random(), -28088 / 32767.0);
    // Each entry adds the one two places ahead, wrapping at 16 bits:
    // 18724 + 28086 = 46810 wraps to -18726, then 23405 + 32767 = -9364, ...
    EXPECT_EQ(next_random(), -18726 / 32767.0);
    EXPECT_EQ(next_random(), -9364 / 32767.0);
    EXPECT_EQ(next_random(), -18726 / 32767.0);
    EXPECT_EQ(next_random(), -4683 / 32767.0);
    // random_reset restarts the same sequence from its first value.
    random_reset();
    EXPECT_EQ(next_random(), 18724 / 32767.0);
    for (int i = 0; i < 1000; ++i) {
        double r = next_random();
        EXPECT_GE(r, -32768 / 32767.0);
        EXPECT_LE(r, 1.0);
    }
}

}  // namespace
