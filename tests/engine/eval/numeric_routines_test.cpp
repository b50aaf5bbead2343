// Forward, inverse and check routines of the operators and numeric
// functions, called directly with their input arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/eval/arithmetic.h"
#include "engine/eval/erf_gamma.h"
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/eval/numeric_functions.h"

namespace {

// Marks cases where only the code is checked. Being a NaN, it is recognised with isnan rather than
// by comparison.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

class NumericRoutineTest : public ::testing::Test {
protected:
    void SetUp() override { clear_eval_error(); }
    void TearDown() override { clear_eval_error(); }
};

// Runs a routine on fresh error state; gives the value and the code.
struct Outcome {
    double value;
    int code;
};

// Packs the arguments into the three-slot array the routines read, then captures flags still
// pending after the call so that unconverted exceptions count too. Clears the error state on both
// sides, so cases stay independent.
Outcome run(NumericRoutine f, double a, double b = 0.0, double c = 0.0) {
    clear_eval_error();
    double in[3] = {a, b, c};
    double v = f(in);
    capture_fp_exceptions();
    Outcome o{v, eval_error};
    clear_eval_error();
    return o;
}

// One call with its expected result and code. The third input slot is left at 0.
struct RoutineCase {
    const char* what;
    NumericRoutine f;
    double a, b;
    double expected;  // NO_VALUE when only the code matters
    int code;
};

// A tolerance of 0 demands exact equality. Otherwise the tolerance is absolute up to magnitude 1
// and relative above it: an expected 100 at 1e-12 allows 1e-10.
void expect_cases(const RoutineCase* cases, int count, double tolerance) {
    for (int i = 0; i < count; ++i) {
        const RoutineCase& c = cases[i];
        Outcome o = run(c.f, c.a, c.b);
        EXPECT_EQ(o.code, c.code) << c.what;
        // A value is checked only for a successful case that has a defined expectation.
        if (c.code == 0 && !std::isnan(c.expected)) {
            if (tolerance == 0)
                EXPECT_EQ(o.value, c.expected) << c.what;
            else
                EXPECT_NEAR(o.value, c.expected, tolerance * std::max(1.0, std::fabs(c.expected))) << c.what;
        }
    }
}

TEST_F(NumericRoutineTest, PowerRules) {
    // pow_forward takes {base, exponent}. pow_inverse_first takes {result, exponent} and gives the
    // base, while pow_inverse_second takes {result, base} and gives the exponent. 0^-1 yields 0
    // with no code, and (-8)^(1/3) fails although a^3 = -8 gives -2.
    const RoutineCase cases[] = {
        {"0^-1", pow_forward, 0, -1, 0, 0},
        {"0^0", pow_forward, 0, 0, NO_VALUE, ERR_QUIET_POWER},
        {"(-8)^(1/3)", pow_forward, -8, 1.0 / 3, NO_VALUE, ERR_EXPONENTIATION},
        {"(-2)^3", pow_forward, -2, 3, -8, 0},
        {"(-2)^2", pow_forward, -2, 2, 4, 0},
        {"(-2)^4", pow_forward, -2, 4, 16, 0},
        {"(-2)^-1", pow_forward, -2, -1, -0.5, 0},
        {"2^0.5", pow_forward, 2, 0.5, std::sqrt(2.0), 0},
        {"10^400", pow_forward, 10, 400, NO_VALUE, ERR_EXPONENT_OVERFLOW},
        {"a^3=-8", pow_inverse_first, -8, 3, -2, 0},
        {"a^2=-4", pow_inverse_first, -4, 2, NO_VALUE, ERR_EXPONENTIATION},
        {"a^2=4", pow_inverse_first, 4, 2, 2, 0},
        {"a^0=1", pow_inverse_first, 1, 0, NO_VALUE, ERR_QUIET_POWER},
        {"a^3=1", pow_inverse_first, 1, 3, 1, 0},
        {"a^0=5", pow_inverse_first, 5, 0, NO_VALUE, ERR_DIVISION_BY_ZERO},
        {"a^0=-1", pow_inverse_first, -1, 0, NO_VALUE, ERR_DIVISION_BY_ZERO},
        {"a^0=0", pow_inverse_first, 0, 0, NO_VALUE, ERR_EXPONENTIATION},
        {"a^-2=0", pow_inverse_first, 0, -2, 0, 0},
        {"2^b=8", pow_inverse_second, 8, 2, 3, 0},
        {"(-2)^b=-8", pow_inverse_second, -8, -2, 3, 0},
        {"(-2)^b=8", pow_inverse_second, 8, -2, NO_VALUE, ERR_EXPONENTIATION},
        {"(-2)^b=16", pow_inverse_second, 16, -2, 4, 0},
        {"1^b=1", pow_inverse_second, 1, 1, NO_VALUE, ERR_QUIET_POWER},
        {"1^b=5", pow_inverse_second, 5, 1, NO_VALUE, ERR_EXPONENTIATION},
        {"-1^b=5", pow_inverse_second, 5, -1, NO_VALUE, ERR_EXPONENTIATION},
        {"3^b=1", pow_inverse_second, 1, 3, 0, 0},
        {"0^b=1", pow_inverse_second, 1, 0, 0, 0},
        {"0^b=0", pow_inverse_second, 0, 0, NO_VALUE, ERR_QUIET_POWER},
        {"0^b=2", pow_inverse_second, 2, 0, NO_VALUE, ERR_EXPONENTIATION},
        {"2^b=0", pow_inverse_second, 0, 2, NO_VALUE, ERR_EXPONENTIATION},
        {"2^b=-8", pow_inverse_second, -8, 2, NO_VALUE, ERR_EXPONENTIATION},
    };
    // Relative 1e-12 above magnitude 1, so 2^0.5 is checked against std::sqrt(2.0) to about that
    // precision.
    expect_cases(cases, std::size(cases), 1e-12);
}

TEST_F(NumericRoutineTest, ArithmeticInverses) {
    // Inverses take {result, other operand}. For example, sub_inverse_second gets y = 10 and a = 4
    // and returns b = a - y = -6, and div_inverse_second returns 6 / 3 = 2. 0*a = 0 holds for any
    // a, so it gives the quiet code instead of division by zero.
    const RoutineCase cases[] = {
        {"y-b", add_inverse, 10, 4, 6, 0},
        {"y+b", sub_inverse_first, 10, 4, 14, 0},
        {"a-y", sub_inverse_second, 10, 4, -6, 0},
        {"0*a=0", mul_inverse, 0, 0, NO_VALUE, ERR_QUIET_DIVISION},
        {"a*0=6", mul_inverse, 6, 0, NO_VALUE, ERR_DIVISION_BY_ZERO},
        {"a*2=6", mul_inverse, 6, 2, 3, 0},
        {"6/0", div_forward, 6, 0, NO_VALUE, ERR_DIVISION_BY_ZERO},
        {"a/2=3", div_inverse_first, 3, 2, 6, 0},
        {"6/b=3", div_inverse_second, 3, 6, 2, 0},
        {"6/b=0", div_inverse_second, 0, 6, NO_VALUE, ERR_DIVISION_BY_ZERO},
        {"1e308*10", mul_forward, 1e308, 10, NO_VALUE, ERR_EXPONENT_OVERFLOW},
        {"-a", negate_forward, 3, 0, -3, 0},
    };
    expect_cases(cases, std::size(cases), 0);
}

// A negative quiet NaN is the symbolic input here. Every listed routine turns it into an argument
// error in whichever operand position it appears.
TEST_F(NumericRoutineTest, SymbolicInputsEndAsArgumentError) {
    NumericRoutine one_operand[] = {
        negate_forward, sin_forward, sin_inverse, cos_forward, cos_inverse, tan_forward, tan_inverse,
        sind_forward, cosd_forward, tand_forward, asind_forward, acosd_forward, atand_forward, sinh_forward,
        cosh_forward, tanh_forward, asinh_forward, acosh_forward, atanh_forward, ln_forward, log_forward,
        log_inverse, exp_forward, sqrt_forward, sqrt_inverse, abs_forward, sgn_forward, int_forward,
        ceiling_forward, floor_forward, erf_forward, erf_inverse, gamma_forward, gamma_inverse, not_forward,
    };
    NumericRoutine two_operands[] = {
        add_forward, add_inverse, sub_forward, sub_inverse_first, sub_inverse_second, mul_forward, mul_inverse,
        div_forward, div_inverse_first, div_inverse_second, pow_forward, pow_inverse_first, pow_inverse_second,
        atan2_forward, atan2_inverse_first, atan2_inverse_second, atan2d_forward, atan2d_inverse_first,
        atan2d_inverse_second, root_forward, root_inverse_first, root_inverse_second, mod_forward, step_forward,
        eqv_forward,
    };
    // Negating the quiet NaN sets its sign bit.
    const double symbolic = -std::numeric_limits<double>::quiet_NaN();
    for (NumericRoutine f : one_operand) EXPECT_EQ(run(f, symbolic).code, ERR_ARGUMENT);
    for (NumericRoutine f : two_operands) {
        EXPECT_EQ(run(f, symbolic, 2.0).code, ERR_ARGUMENT);
        EXPECT_EQ(run(f, 2.0, symbolic).code, ERR_ARGUMENT);
    }
    // The identity operator passes a symbolic value through unchanged.
    Outcome o = run(identity_forward, symbolic);
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(std::isnan(o.value));
}

// Multiples of 90 degrees give exact 0 and ±1 rather than the rounding residue of sin(π). tand
// reports overflow at 90, 270 and 450, while at -90 it returns a huge negative value with no code.
TEST_F(NumericRoutineTest, DegreeFunctions) {
    EXPECT_EQ(run(sind_forward, 90).value, 1.0);
    EXPECT_EQ(run(sind_forward, 180).value, 0.0);
    EXPECT_EQ(run(sind_forward, 270).value, -1.0);
    EXPECT_EQ(run(sind_forward, 360).value, 0.0);
    EXPECT_EQ(run(sind_forward, -90).value, -1.0);
    EXPECT_EQ(run(cosd_forward, 90).value, 0.0);
    EXPECT_EQ(run(cosd_forward, 0).value, 1.0);
    EXPECT_EQ(run(cosd_forward, 180).value, -1.0);
    EXPECT_NEAR(run(sind_forward, 30).value, 0.5, 1e-15);
    EXPECT_NEAR(run(sind_forward, -30).value, -0.5, 1e-15);
    EXPECT_NEAR(run(sind_forward, 390).value, 0.5, 1e-14);
    EXPECT_NEAR(run(cosd_forward, 60).value, 0.5, 1e-15);
    EXPECT_NEAR(run(tand_forward, 45).value, 1.0, 1e-15);
    EXPECT_NEAR(run(tand_forward, 225).value, 1.0, 1e-15);
    EXPECT_EQ(run(tand_forward, 90).code, ERR_EXPONENT_OVERFLOW);
    EXPECT_EQ(run(tand_forward, 270).code, ERR_EXPONENT_OVERFLOW);
    EXPECT_EQ(run(tand_forward, 450).code, ERR_EXPONENT_OVERFLOW);
    Outcome pole = run(tand_forward, -90);
    EXPECT_EQ(pole.code, 0);
    EXPECT_LT(pole.value, -1e15);
    EXPECT_NEAR(run(asind_forward, 0.5).value, 30, 1e-12);
    EXPECT_NEAR(run(acosd_forward, 0.5).value, 60, 1e-12);
    EXPECT_NEAR(run(atand_forward, 1).value, 45, 1e-12);
    EXPECT_EQ(run(asind_forward, 2).code, ERR_ASIN);
    EXPECT_EQ(run(acosd_forward, -2).code, ERR_ACOS);
}

TEST_F(NumericRoutineTest, InverseTrigonometryAndChecks) {
    // sin_inverse shares ERR_ASIN with ASIN, and cos_inverse shares ERR_ACOS with ACOS.
    EXPECT_EQ(run(sin_inverse, 2).code, ERR_ASIN);   // ASIN(2), and SIN solved backwards
    EXPECT_EQ(run(cos_inverse, -1.5).code, ERR_ACOS);
    double x = 0.3, y = std::asin(0.3);
    double agree[2] = {y + 2 * M_PI, x};
    double differ[2] = {M_PI - y, x};
    // asin_check takes {candidate, x}. It accepts a candidate that matches asin(x) up to whole
    // turns, and rejects π - y even though that has the same sine.
    EXPECT_TRUE(asin_check(agree));
    EXPECT_FALSE(asin_check(differ));
    clear_eval_error();
    double out_of_domain[2] = {0.0, 2.0};
    // An out-of-domain x makes the check fail and leaves its code pending, hence the clear that
    // follows.
    EXPECT_FALSE(asin_check(out_of_domain));
    clear_eval_error();
    double atan_pi[2] = {std::atan(2.0) + M_PI, 2.0};  // differ by pi: agree after doubling
    EXPECT_TRUE(atan_check(atan_pi));
    double atand_180[2] = {rad_to_deg(std::atan(2.0)) + 180, 2.0};
    EXPECT_TRUE(atand_check(atand_180));
    // The degree checks work in 360-degree turns: 390 agrees with 30, while -60 shares its cosine
    // with 60 but is rejected.
    double asind_360[2] = {30 + 360, 0.5};
    EXPECT_TRUE(asind_check(asind_360));
    double acosd_other[2] = {-60, 0.5};
    EXPECT_FALSE(acosd_check(acosd_other));
}

TEST_F(NumericRoutineTest, Atan2AndItsInverses) {
    // Both atan2 routines take {y, x}; with both zero the angle is undefined and gets the quiet
    // code.
    EXPECT_EQ(run(atan2_forward, 0, 0).code, ERR_QUIET_ANGLE);
    EXPECT_EQ(run(atan2d_forward, 0, 0).code, ERR_QUIET_ANGLE);
    EXPECT_NEAR(run(atan2_forward, 1, 1).value, M_PI / 4, 1e-16);
    EXPECT_NEAR(run(atan2d_forward, 1, -1).value, 135, 1e-12);
    // atan2_inverse_first takes {angle, x} and gives y; atan2_inverse_second takes {angle, y} and
    // gives x. Worked: an angle of π/4 with y = 1 gives x = 1. A zero angle with y = 2 has no x
    // and gives ERR_ATAN2.
    const RoutineCase cases[] = {
        {"ATAN2(a,3)=0", atan2_inverse_first, 0, 3, 0, 0},
        {"ATAN2(2,b)=0", atan2_inverse_second, 0, 2, NO_VALUE, ERR_ATAN2},
        {"ATAN2(0,b)=0", atan2_inverse_second, 0, 0, NO_VALUE, ERR_QUIET_ANGLE},
        {"ATAN2(a,0)...", atan2_inverse_second, M_PI / 4, 1, 1, 0},
        {"ATAN2D(a,0)=90", atan2d_inverse_first, 90, 0, NO_VALUE, ERR_QUIET_ANGLE},
        {"ATAN2D(a,2)=270", atan2d_inverse_first, 270, 2, NO_VALUE, ERR_ATAN2},
        {"ATAN2D(a,2)=180", atan2d_inverse_first, 180, 2, 0, 0},
        {"ATAN2D(a,2)=45", atan2d_inverse_first, 45, 2, 2, 0},
        {"ATAN2D(1,b)=90", atan2d_inverse_second, 90, 1, 0, 0},
        {"ATAN2D(1,b)=270", atan2d_inverse_second, 270, 1, 0, 0},
        {"ATAN2D(0,b)=0", atan2d_inverse_second, 0, 0, NO_VALUE, ERR_QUIET_ANGLE},
        {"ATAN2D(1,b)=180", atan2d_inverse_second, 180, 1, NO_VALUE, ERR_ATAN2},
        {"ATAN2D(1,b)=45", atan2d_inverse_second, 45, 1, 1, 0},
    };
    expect_cases(cases, std::size(cases), 1e-12);
    EXPECT_EQ(std::signbit(run(atan2d_inverse_first, 180, 2).value), false);  // exactly 0
    EXPECT_GT(std::fabs(run(atan2d_inverse_first, -90, 1).value), 1e15);      // the general branch
    // atan2_check takes {candidate, y, x}. π/4 plus a whole turn agrees for y = x = 1.
    double check[3] = {M_PI / 4 + 2 * M_PI, 1, 1};
    EXPECT_TRUE(atan2_check(check));
    double check_degrees[3] = {-315, 1, 1};
    EXPECT_FALSE(atan2d_check(check_degrees));  // remainders keep their signs
}

TEST_F(NumericRoutineTest, HyperbolicLogarithmsAndRoots) {
    // Each inverse function has its own domain code, for example ACOSH below 1 and ATANH at or
    // beyond ±1. sqrt_inverse squares its input, so -3 also gives 9. ROOT gives odd roots of
    // negatives (ROOT(-8,3) = -2), while even roots of negatives report ERR_EXPONENTIATION.
    const RoutineCase cases[] = {
        {"ASINH(-1e10)", asinh_forward, -1e10, 0, -std::asinh(1e10), 0},
        {"ASINH(1)", asinh_forward, 1, 0, std::asinh(1.0), 0},
        {"ASINH(0)", asinh_forward, 0, 0, 0, 0},
        {"ACOSH(0.5)", acosh_forward, 0.5, 0, NO_VALUE, ERR_ACOSH},
        {"ACOSH(-2)", acosh_forward, -2, 0, NO_VALUE, ERR_ACOSH},
        {"ACOSH(2)", acosh_forward, 2, 0, std::acosh(2.0), 0},
        {"ATANH(1)", atanh_forward, 1, 0, NO_VALUE, ERR_ATANH},
        {"ATANH(-1)", atanh_forward, -1, 0, NO_VALUE, ERR_ATANH},
        {"ATANH(2)", atanh_forward, 2, 0, NO_VALUE, ERR_ATANH},
        {"ATANH(0.5)", atanh_forward, 0.5, 0, std::atanh(0.5), 0},
        {"SINH(1000)", sinh_forward, 1000, 0, NO_VALUE, ERR_EXPONENT_OVERFLOW},
        {"LN(0)", ln_forward, 0, 0, NO_VALUE, ERR_LN},
        {"LN(-1)", ln_forward, -1, 0, NO_VALUE, ERR_LN},
        {"LOG(0)", log_forward, 0, 0, NO_VALUE, ERR_LOG},
        {"LOG(1000)", log_forward, 1000, 0, 3, 0},
        {"10^400", log_inverse, 400, 0, NO_VALUE, ERR_EXPONENT_OVERFLOW},
        {"10^2", log_inverse, 2, 0, 100, 0},
        {"EXP(1000)", exp_forward, 1000, 0, NO_VALUE, ERR_EXPONENT_OVERFLOW},
        {"EXP(x)=-1", ln_forward, -1, 0, NO_VALUE, ERR_LN},
        {"SQRT(-1)", sqrt_forward, -1, 0, NO_VALUE, ERR_SQRT},
        {"SQRT(x)=3", sqrt_inverse, 3, 0, 9, 0},
        {"SQRT(x)=-3", sqrt_inverse, -3, 0, 9, 0},
        {"ROOT(27,3)", root_forward, 27, 3, 3, 0},
        {"ROOT(-8,3)", root_forward, -8, 3, -2, 0},
        {"ROOT(a,3)=2", root_inverse_first, 2, 3, 8, 0},
        {"ROOT(8,n)=2", root_inverse_second, 2, 8, 3, 0},
        {"ROOT(-4,2)", root_forward, -4, 2, NO_VALUE, ERR_EXPONENTIATION},
        {"MOD(7,0)", mod_forward, 7, 0, NO_VALUE, ERR_MOD},
        {"MOD(-7,3)", mod_forward, -7, 3, -1, 0},
        {"MOD(7.5,2)", mod_forward, 7.5, 2, 1.5, 0},
    };
    expect_cases(cases, std::size(cases), 1e-12);
}

TEST_F(NumericRoutineTest, RoundingsSignsAndConstants) {
    // INT and CEILING both send -2.7 to -2, while FLOOR sends -2.2 to -3. STEP(x, t) is 1 once x
    // reaches t. SGN of -0.0 is 0. E and PI ignore their inputs and match exactly.
    const RoutineCase cases[] = {
        {"ABS", abs_forward, -2.5, 0, 2.5, 0},   {"SGN-", sgn_forward, -0.1, 0, -1, 0},
        {"SGN0", sgn_forward, -0.0, 0, 0, 0},    {"INT", int_forward, -2.7, 0, -2, 0},
        {"CEIL", ceiling_forward, -2.7, 0, -2, 0}, {"FLOOR", floor_forward, -2.2, 0, -3, 0},
        {"STEP(1,2)", step_forward, 1, 2, 0, 0}, {"STEP(2,2)", step_forward, 2, 2, 1, 0},
        {"STEP(3,2)", step_forward, 3, 2, 1, 0}, {"E", e_forward, 0, 0, 2.718281828459045, 0},
        {"PI", pi_forward, 0, 0, M_PI, 0},
    };
    expect_cases(cases, std::size(cases), 0);
}

TEST_F(NumericRoutineTest, ErrorFunction) {
    // Reference values of erf at both signs. The odd symmetry is checked at ±0.5 and ±4, and
    // erf(30) must come out as 1.
    struct Case { double x, expected; } cases[] = {
        {0, 0}, {1e-7, 1.1283791670955126e-07}, {0.5, 0.5204998778130465}, {0.9, 0.7969082124228321},
        {1.5, 0.9661051464753107}, {3.0, 0.9999779095030014}, {3.7, 0.9999998328489421},
        {4, 0.9999999845827421}, {-4, -0.9999999845827421}, {-0.5, -0.5204998778130465}, {30, 1},
    };
    for (const Case& c : cases) {
        Outcome o = run(erf_forward, c.x);
        EXPECT_EQ(o.code, 0) << c.x;
        EXPECT_NEAR(o.value, c.expected, 1e-14) << c.x;
    }
    // At zero the result must be exactly 0, not merely within the tolerance.
    EXPECT_EQ(run(erf_forward, 0).value, 0.0);
}

TEST_F(NumericRoutineTest, InverseErrorFunction) {
    struct Case { double y, expected; } cases[] = {
        {0.5, 0.47693627620446987}, {-0.95, -1.3859038243496779}, {0.85, 1.0179024648320276},
        {0.9999999999, 4.5728249673894853}, {0, 0},
    };
    for (const Case& c : cases) {
        Outcome o = run(erf_inverse, c.y);
        EXPECT_EQ(o.code, 0) << c.y;
        // Near 1 the argument's last bit alone moves the root by about 1e-8.
        EXPECT_NEAR(o.value, c.expected, 1e-7 * std::max(1.0, std::fabs(c.expected))) << c.y;
    }
    // The domain is open at ±1: 1 itself and -1.5 are both rejected with ERR_ERF.
    EXPECT_EQ(run(erf_inverse, 1).code, ERR_ERF);
    EXPECT_EQ(run(erf_inverse, -1.5).code, ERR_ERF);
}

TEST_F(NumericRoutineTest, GammaFunction) {
    // Checked by ratio to 1e-12, for example Γ(5) = 24 and Γ(0.5) = √π. Γ(1) and Γ(2) are both 1.
    struct Case { double x, expected; } cases[] = {
        {5, 24}, {0.5, 1.7724538509055160}, {2.5, 1.3293403881791370}, {0.001, 999.42377248459547},
        {13.7, 2861595499.0660199}, {30, 8.8417619937397020e30}, {1, 1}, {2, 1},
    };
    for (const Case& c : cases) {
        Outcome o = run(gamma_forward, c.x);
        EXPECT_EQ(o.code, 0) << c.x;
        EXPECT_NEAR(o.value / c.expected, 1.0, 1e-12) << c.x;
    }
    // Zero and negative arguments are rejected, and Γ(200) exceeds the double range.
    EXPECT_EQ(run(gamma_forward, 0).code, ERR_GAMMA);
    EXPECT_EQ(run(gamma_forward, -1.5).code, ERR_GAMMA);
    EXPECT_EQ(run(gamma_forward, 200).code, ERR_EXPONENT_OVERFLOW);
}

TEST_F(NumericRoutineTest, InverseGammaFunction) {
    // Where two arguments share a value, the larger one is returned: 1 gives 2 rather than 1, and
    // 0.9 gives about 1.649. Results are checked to 1e-6 relative.
    struct Case { double y, expected; } cases[] = {
        {24, 5}, {6, 4}, {1, 2}, {0.9, 1.6492265028621344}, {100, 5.8925186963437728}, {3628800, 11},
    };
    for (const Case& c : cases) {
        Outcome o = run(gamma_inverse, c.y);
        EXPECT_EQ(o.code, 0) << c.y;
        EXPECT_NEAR(o.value, c.expected, 1e-6 * c.expected) << c.y;
    }
    EXPECT_EQ(run(gamma_inverse, 0.5).code, ERR_GAMMA);
    EXPECT_EQ(run(gamma_inverse, 0.85).code, ERR_GAMMA);  // below the minimum: no convergence
}

}  // namespace
