// Operators and functions reached the way users reach them: typed into a
// value field as an expression, or written in rules and solved.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/work_objects.h"
#include "engine/rules/engine_fixture.h"
#include "engine/solver/value_entry.h"

namespace {

// Evaluates text as a user would type it into a value field, and reads back either the value or
// the message shown.
class RuleEvaluationTest : public EngineTest {
protected:
    // The value of an expression, or NAN with the outcome in `outcome`.
    double entry(const char* text, int* outcome = nullptr) {
        TextBuffer* t = text_of(text);
        Value* target = value_create();
        // Evaluates into a fresh Value. The buffer and the value are released before returning, so
        // the number is read out first.
        int r = evaluate_entry(t, target);
        text_free(t);
        if (outcome) *outcome = r;
        // A nonzero outcome yields NAN, so a failure can never pass as a number.
        double v = r == 0 ? target->number : NAN;
        value_release(target);
        return v;
    }
    std::string error_text(const char* text) {
        int outcome = 0;
        entry(text, &outcome);
        // Other outcomes come back as "outcome N" so a failing expectation shows the code.
        if (outcome != ENTRY_ERROR_TEXT) return "outcome " + std::to_string(outcome);
        // The message lives in scratch_text. Its length can include trailing zero bytes, which the
        // next line strips before comparing.
        std::string shown(text_chars(scratch_text), scratch_text->length);
        while (!shown.empty() && shown.back() == 0) shown.pop_back();
        return shown;
    }
};

// A tolerance of 0 demands an exact result. -2^2 = -4 shows that ^ binds tighter than unary minus.
// ROUND(12.5, 5) = 10 rounds to a multiple of 5, and MOD(-7, 3) = -1 keeps the dividend's sign.
// AND() and OR() of nothing give 1 and 0. POLY(2, 1, 1, 1) = 1+2+4 = 7.
TEST_F(RuleEvaluationTest, ExpressionValues) {
    struct Case { const char* text; double expected; double tolerance; } cases[] = {
        {"E()", 2.718281828459045, 0},    {"PI()", M_PI, 0},            {"pi()*2", 2 * M_PI, 0},
        {"2^10", 1024, 0},                {"(-2)^3", -8, 0},            {"-2^2", -4, 0},
        {"SIND(30)", 0.5, 1e-15},         {"COSD(90)", 0, 0},           {"ERF(0.5)", 0.5204998778130465, 1e-15},
        {"GAMMA(5)", 24, 1e-11},          {"MAX(3, 7, 5)", 7, 0},       {"MIN(3, 7, 5)", 3, 0},
        {"ROUND(12.5, 5)", 10, 0},        {"ROUND(2.5)", 2, 0},         {"MOD(-7, 3)", -1, 0},
        {"3 < 3.0000001", 1, 0},          {"3 = 3.0000001", 0, 0},      {"AND()", 1, 0},
        {"OR()", 0, 0},                   {"STEP(2, 2)", 1, 0},         {"NPV(0.1, -100, 110)", 0, 1e-13},
        {"POLY(2, 1, 1, 1)", 7, 0},       {"ATAN2(1, 1)", M_PI / 4, 1e-16}, {"ROOT(27, 3)", 3, 1e-15},
        {"SGN(-4)", -1, 0},               {"ASINH(-1e10)", -std::asinh(1e10), 1e-13},
        {"MEMBER('red, 'green, 'red)", 1, 0}, {"NOT(0)", 1, 0},       {"IMPLY(1, 0)", 0, 0},
    };
    for (const Case& c : cases) {
        // -9 marks an outcome that was never written.
        int outcome = -9;
        double v = entry(c.text, &outcome);
        EXPECT_EQ(outcome, 0) << c.text;
        EXPECT_NEAR(v, c.expected, c.tolerance) << c.text;
    }
}

TEST_F(RuleEvaluationTest, ExpressionErrors) {
    struct Case { const char* text; const char* message; } cases[] = {
        {"SQRT(-1)", "SQRT: Argument error"},   {"1/0", "Division by zero"},
        {"ATANH(1)", "ATANH: Argument error"},  {"SIN('x)", "Invalid symbolic computation"},
        {"TAND(90)", "Exponent overflow"},      {"EXP(1000)", "Exponent overflow"},
        {"(-8)^(1/3)", "Exponentiation: Argument error"}, {"MOD(7, 0)", "MOD: Argument error"},
        {"LN(0)", "LN: Argument error"},        {"ASIN(2)", "ASIN: Argument error"},
        {"GAMMA(0)", "GAMMA: Argument error"},  {"SUM(1, 'red)", "Invalid symbolic computation"},
        {"NOT(2)", "Invalid Boolean argument"}, {"NPV(-1, 5, 5)", "Division by zero"},
        {"SYS_INFO(1)", "System error: evaluation error"}, {"VALUE(3)", "VALUE: Argument error"},
        {"GIVEN(1)", "GIVEN: Argument error"},  {"('a < 'b)", "Invalid symbolic computation"},
    };
    // Each bad expression must produce exactly its listed message.
    for (const Case& c : cases) EXPECT_EQ(error_text(c.text), c.message) << c.text;
    // Quiet codes leave the value unknown without an error.
    int outcome = 0;
    // 0^0, ATAN2(0, 0) and 0/0 all report outcome 68.
    entry("0^0", &outcome);
    EXPECT_EQ(outcome, 68);
    entry("ATAN2(0, 0)", &outcome);
    EXPECT_EQ(outcome, 68);
    entry("0/0", &outcome);
    EXPECT_EQ(outcome, 68);
}

// The symbol is stored in the number field and read back with number_symbol. An unrecognised
// symbolic key gives the "Unknown" symbol, not an error, while the numeric key SYS_INFO(1) above
// is an error. One target is reused for both evaluations.
TEST_F(RuleEvaluationTest, SysInfoGivesASymbolicValue) {
    TextBuffer* t = text_of("SYS_INFO('Program)");
    Value* target = value_create();
    EXPECT_EQ(evaluate_entry(t, target), 0);
    EXPECT_EQ(number_symbol(target->number), intern_name_string("Zavrin"));
    text_free(t);
    t = text_of("SYS_INFO('anything)");
    EXPECT_EQ(evaluate_entry(t, target), 0);
    EXPECT_EQ(number_symbol(target->number), intern_name_string("Unknown"));
    text_free(t);
    value_release(target);
}

// (0+i)^2 = -1. RCISD(2, 90) is magnitude 2 at 90 degrees, which gives exactly 0+2i. DIVIDE(-17,
// 5) gives -3 and -2, since -3·5 - 2 = -17. -(1+2i)+(5+6i)-(1+i) = 3+3i.
TEST_F(RuleEvaluationTest, ComplexRules) {
    rule("(x, y) = (1, 2) * (3, 4)");
    rule("(1, 2) * (u, v) = (3, 4)");
    rule("(p, q) = POWER((0, 1), 2)");
    rule("(r, s) = RCISD(2, 90)");
    rule("(d, m) = DIVIDE(-17, 5)");
    rule("(a, b) = -(1, 2) + (5, 6) - (1, 1)");
    rule("(g, h) = (8, 6) / (1, 0)");
    EXPECT_EQ(direct_solve(), 1);
    EXPECT_EQ(num("x"), -5);
    EXPECT_EQ(num("y"), 10);
    EXPECT_NEAR(num("u"), 2.2, 1e-15);
    EXPECT_NEAR(num("v"), -0.4, 1e-15);
    EXPECT_EQ(num("p"), -1);
    EXPECT_EQ(num("q"), 0);
    EXPECT_EQ(num("r"), 0);
    EXPECT_EQ(num("s"), 2);
    EXPECT_EQ(num("d"), -3);
    EXPECT_EQ(num("m"), -2);
    EXPECT_EQ(num("a"), 3);
    EXPECT_EQ(num("b"), 3);
    EXPECT_EQ(num("g"), 8);
    EXPECT_EQ(num("h"), 6);
}

// Each function is inverted to find its argument: GAMMA(5) = 24, ERF(0.4769…) = 0.5, and IMPLY is
// 0 only for a=1 with b=0. From y = 4, z^2 = 4 yields z = 2, and SQRT(t) = -3 is squared to give t
// = 9. GAMMA's argument is only checked to 1e-9.
TEST_F(RuleEvaluationTest, FunctionsSolvedBackwards) {
    rule("GAMMA(x) = 24");
    rule("ERF(e) = 0.5");
    rule("IMPLY(a, b) = 0");
    rule("y = z^2");
    rule("AND(1, w) = 0");
    rule("SQRT(t) = -3");
    rule("VALUE('k) = 5");
    set("y", 4);
    listed("k");
    EXPECT_EQ(direct_solve(), 1);
    EXPECT_NEAR(num("x"), 5, 1e-9);
    EXPECT_NEAR(num("e"), 0.4769362762044699, 1e-12);
    EXPECT_EQ(num("a"), 1);
    EXPECT_EQ(num("b"), 0);
    EXPECT_EQ(num("z"), 2);
    EXPECT_EQ(num("w"), 0);
    EXPECT_EQ(num("t"), 9);
    EXPECT_EQ(num("k"), 5);
}

// GIVEN('x) is 1 because x is set directly, and KNOWN('y) is 1 because y is computed from x. The
// four-argument GIVEN yields 20 here, with x given and y computed.
TEST_F(RuleEvaluationTest, ModelQueries) {
    rule("g = GIVEN('x)");
    rule("k = KNOWN('y)");
    rule("y = x + 1");
    rule("c = GIVEN('x, 'y, 10, 20)");
    set("x", 1);
    EXPECT_EQ(direct_solve(), 1);
    EXPECT_EQ(num("g"), 1);
    EXPECT_EQ(num("k"), 1);
    EXPECT_EQ(num("c"), 20);
}

}  // namespace
