// Node routines of the list, logic, rounding, pair-result and model-query
// functions, on nodes built by hand.
#include <cmath>
#include <vector>

#include "engine/eval/function_routines.h"
#include "engine/eval/node_fixture.h"

namespace {

// call takes ready-made operand values, while call_numbers turns each number into an operand.
class FunctionNodeTest : public NodeTest {
protected:
    RuleNode* call(const char* name, std::initializer_list<Value*> operands) { return make(fn(name), operands); }
    // make gets no operands, so the count is set by hand. The array has one extra zeroed slot and
    // so ends in a null pointer.
    RuleNode* call_numbers(const char* name, const std::vector<double>& numbers) {
        RuleNode* n = make(fn(name), {});
        n->operandCount = static_cast<int16_t>(numbers.size());
        n->operands = static_cast<Value**>(alloc_zeroed(sizeof(Value*) * (numbers.size() + 1)));
        for (size_t i = 0; i < numbers.size(); ++i) n->operands[i] = num(numbers[i]);
        return n;
    }
};

TEST_F(FunctionNodeTest, ListFunctions) {
    // NPV takes the rate first and discounts from the first amount at factor 1: {0.1, -100, 110}
    // gives -100 + 110/1.1 = 0. POLY takes x and then coefficients from the highest power down:
    // POLY(2, 1, 0, -4) = 4 + 0 - 4 = 0. MEMBER compares within a tolerance, so 2 matches
    // 2.0000001.
    struct Case { const char* name; std::vector<double> args; double expected; } cases[] = {
        {"SUM", {1, 2, 3}, 6},          {"SUM", {4.5}, 4.5},          {"MAX", {3, 7, 5}, 7},
        {"MIN", {3, 7, 5}, 3},          {"MIN", {2}, 2},              {"NPV", {0, 1, 2, 3}, 6},
        {"NPV", {0.1, -100, 110}, 0},   {"NPV", {0.1, 100, 110}, 200}, {"POLY", {3, 2}, 2},          {"POLY", {2, 1, 1, 1}, 7},
        {"POLY", {2, 1, 0, -4}, 0},     {"MEMBER", {2, 1, 2.0000001}, 1}, {"MEMBER", {2, 1, 3}, 0},
    };
    for (const Case& c : cases) {
        RuleNode* n = call_numbers(c.name, c.args);
        EXPECT_EQ(run(n), 1) << c.name;
        EXPECT_EQ(n->status, NODE_DONE) << c.name;
        EXPECT_NEAR(n->result->number, c.expected, 1e-12) << c.name;
        EXPECT_EQ(n->result->type, VALUE_COMPUTED);
    }
}

TEST_F(FunctionNodeTest, ListFunctionsWaitCheckAndReject) {
    // With an operand unknown and the result known, SUM returns 0 and does not solve for the
    // missing operand.
    RuleNode* n = call("SUM", {num(1), unknown()});
    set(n->result, 3);
    EXPECT_EQ(run(n), 0);  // never computes an argument from the result
    // A known result is checked against the sum within a tolerance: 3.0000001 passes, while 4 or a
    // symbol gives ERR_INCONSISTENT.
    n = call("SUM", {num(1), num(2)});
    set(n->result, 3.0000001);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    n = call("SUM", {num(1), num(2)});
    set(n->result, 4);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    n = call("SUM", {num(1), num(2)});
    n->result->type = VALUE_CONSTANT;
    n->result->number = sym("x")->number;
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);

    // A symbol in any position ends the node with ERR_SYMBOLIC and an unknown result, yet run
    // still returns 1.
    for (const char* name : {"SUM", "MAX", "MIN", "POLY", "NPV"}) {
        n = call(name, {num(1), sym("red")});
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, ERR_SYMBOLIC) << name;
        EXPECT_FALSE(value_known(n->result));
        n = call(name, {sym("red"), num(1)});
        run(n);
        EXPECT_EQ(n->status, ERR_SYMBOLIC) << name;
    }
    // MEMBER compares symbols by name and may mix them with numbers.
    n = call("MEMBER", {sym("red"), sym("green"), sym("red")});
    run(n);
    EXPECT_TRUE(is(n->result, 1));
    n = call("MEMBER", {sym("red"), num(1), sym("green")});
    run(n);
    EXPECT_TRUE(is(n->result, 0));
}

TEST_F(FunctionNodeTest, ListFunctionErrors) {
    // A rate of -1 makes the divisor 1 + rate zero. The overflow from 1e308 + 1e308 is recorded on
    // the node and marks the result failed, but the global eval_error stays 0.
    RuleNode* n = call_numbers("NPV", {-1, 5, 5});
    run(n);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);
    n = call_numbers("SUM", {1e308, 1e308});
    run(n);
    EXPECT_EQ(n->status, ERR_EXPONENT_OVERFLOW);
    EXPECT_EQ(n->result->type, VALUE_FAILED);
    EXPECT_EQ(eval_error, 0);
}

TEST_F(FunctionNodeTest, RoundAndStep) {
    // One argument rounds half to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). A second
    // argument is a step, with the same rule applied to the quotient: 12.5 / 5 = 2.5 becomes 2,
    // which gives 10, and 17.5 / 5 = 3.5 becomes 4, which gives 20.
    struct Case { std::vector<double> args; double expected; } cases[] = {
        {{2.5}, 2}, {{3.5}, 4}, {{-2.5}, -2}, {{7, 5}, 5}, {{12.5, 5}, 10}, {{17.5, 5}, 20}, {{0.26, 0.1}, 0.3},
    };
    for (const Case& c : cases) {
        RuleNode* n = call_numbers("ROUND", c.args);
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_NEAR(n->result->number, c.expected, 1e-15);
    }
    // Zero on a step of zero finishes without error but leaves the result unknown, whereas a
    // nonzero value on step zero is a division by zero.
    RuleNode* n = call_numbers("ROUND", {0, 0});
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);  // quiet: any value fits
    EXPECT_FALSE(value_known(n->result));
    n = call_numbers("ROUND", {3, 0});
    run(n);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);
    n = call("ROUND", {num(3), unknown()});
    EXPECT_EQ(run(n), 0);
    n = call("ROUND", {sym("x")});
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
    // ROUND(2.4) is 2, so a given result of 3 conflicts with it.
    n = call_numbers("ROUND", {2.4});
    set(n->result, 3);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);

    // STEP(a, b) is 1 when a reaches b and 0 below it.
    struct StepCase { double a, b, expected; } steps[] = {{1, 2, 0}, {2, 2, 1}, {3, 2, 1}};
    for (const StepCase& s : steps) {
        RuleNode* step = call("STEP", {num(s.a), num(s.b)});
        run(step);
        EXPECT_TRUE(is(step->result, s.expected));
    }
    Value* a = unknown();
    // A known STEP result still does not let the node deduce a.
    RuleNode* step = call("STEP", {a, num(2)});
    set(step->result, 1);
    EXPECT_EQ(run(step), 0);  // no inverse
}

TEST_F(FunctionNodeTest, NotAndEqv) {
    // NOT works backward: a result of 1 sets the unknown operand to 0. An operand of 2, or a
    // symbol, gives ERR_BOOLEAN, with run still returning 1.
    Value* x = unknown();
    RuleNode* n = call("NOT", {x});
    set(n->result, 1);
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(x, 0));
    n = call("NOT", {num(2)});
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
    n = call("NOT", {sym("yes")});
    run(n);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
    n = call("NOT", {num(0)});
    run(n);
    EXPECT_TRUE(is(n->result, 1));

    // EQV deduces the unknown side from the other operand and the result: result 0 with operand 0
    // makes x equal 1. A result of 0.5 is rejected even when both operands are known.
    x = unknown();
    n = call("EQV", {x, num(0)});
    set(n->result, 0);
    run(n);
    EXPECT_TRUE(is(x, 1));
    x = unknown();
    n = call("EQV", {num(1), x});
    set(n->result, 1);
    run(n);
    EXPECT_TRUE(is(x, 1));
    n = call("EQV", {num(1), num(0)});
    run(n);
    EXPECT_TRUE(is(n->result, 0));
    n = call("EQV", {num(1), num(1)});
    set(n->result, 0.5);
    run(n);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
}

TEST_F(FunctionNodeTest, AndOrForward) {
    // With no operands AND is 1 and OR is 0.
    struct Case { const char* name; std::vector<double> args; double expected; } cases[] = {
        {"AND", {}, 1}, {"OR", {}, 0}, {"AND", {1, 1, 1}, 1}, {"AND", {1, 0, 1}, 0},
        {"OR", {0, 0}, 0}, {"OR", {0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        RuleNode* n = call_numbers(c.name, c.args);
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_TRUE(is(n->result, c.expected)) << c.name;
    }
    // A deciding operand decides even with others unknown.
    RuleNode* n = call("AND", {unknown(), num(0)});
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(n->result, 0));
    // A 0 does not decide OR, so with one operand unknown the node waits.
    n = call("OR", {num(0), unknown()});
    EXPECT_EQ(run(n), 0);
}

TEST_F(FunctionNodeTest, AndOrDeductions) {
    // AND with result 0 and every other operand 1 forces the last unknown to 0. OR with result 1
    // and the others 0 forces it to 1.
    Value* x = unknown();
    RuleNode* n = call("AND", {num(1), x});
    set(n->result, 0);
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(x, 0));

    x = unknown();
    n = call("OR", {num(0), x});
    set(n->result, 1);
    run(n);
    EXPECT_TRUE(is(x, 1));

    // With two operands unknown, an OR result of 1 cannot say which one is true, so nothing is
    // set.
    Value* y = unknown();
    x = unknown();
    n = call("OR", {x, y});
    set(n->result, 1);
    EXPECT_EQ(run(n), 0);
    EXPECT_FALSE(value_known(x));

    n = call("AND", {num(1), num(1)});
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);

    // AND with result 1 forces every unknown operand to 1 and finishes.
    x = unknown();
    y = unknown();
    n = call("AND", {x, y});
    set(n->result, 1);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(x, 1));
    EXPECT_TRUE(is(y, 1));

    // Scanned from the last operand: the ones after a contradiction are set.
    x = unknown();
    y = unknown();
    n = call("OR", {x, num(1), y});
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    EXPECT_TRUE(is(y, 0));
    EXPECT_FALSE(value_known(x));

    // Known operands that agree with a known result finish quietly, and an AND operand of 2 gives
    // ERR_BOOLEAN.
    n = call("OR", {num(0), num(1)});
    set(n->result, 1);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    n = call("AND", {num(0), num(2)});
    run(n);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
}

TEST_F(FunctionNodeTest, Imply) {
    // A false implication fixes both sides, a = 1 and b = 0. A result of 1 with a false premise
    // says nothing about b, so the node waits.
    Value* a = unknown();
    Value* b = unknown();
    RuleNode* n = call("IMPLY", {a, b});
    set(n->result, 0);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(a, 1));
    EXPECT_TRUE(is(b, 0));

    b = unknown();
    n = call("IMPLY", {num(0), b});
    set(n->result, 1);
    EXPECT_EQ(run(n), 0);
    EXPECT_FALSE(value_known(b));

    // Forward, only 1 followed by 0 gives 0, and known operands are never overwritten.
    struct Case { double a, b, expected; } cases[] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        Value* first = num(c.a);
        n = call("IMPLY", {first, num(c.b)});
        run(n);
        EXPECT_TRUE(is(n->result, c.expected));
        EXPECT_TRUE(is(first, c.a));  // left as it was
    }

    // A true implication with a false conclusion forces the premise to 0.
    a = unknown();
    n = call("IMPLY", {a, num(0)});
    set(n->result, 1);
    run(n);
    EXPECT_TRUE(is(a, 0));

    // One Value as both operands: IMPLY(x, x) is always 1.
    Value* x = unknown();
    n = call("IMPLY", {x, x});
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    // Operands must be 0 or 1, so 3 gives ERR_BOOLEAN.
    n = call("IMPLY", {num(1), num(3)});
    run(n);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
}

TEST_F(FunctionNodeTest, PeriodicInversesCheckTheirAngles) {
    // The check accepts the principal angle plus a whole turn but rejects pi - asin(0.3), which
    // has the same sine. An out-of-range argument with a given result is inconsistent, not a
    // global error. ATAND accepts 225, which is 45 plus a half turn.
    RuleNode* n = call("ASIN", {num(0.3)});
    set(n->result, std::asin(0.3) + 2 * M_PI);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    n = call("ASIN", {num(0.3)});
    set(n->result, M_PI - std::asin(0.3));
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    n = call("ASIN", {num(2)});
    set(n->result, 0.5);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    EXPECT_EQ(eval_error, 0);
    n = call("ATAND", {num(1)});
    set(n->result, 225);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    // Without a check routine the forward value decides: SIN of x + 2 pi.
    n = call("SIN", {num(0.3 + 2 * M_PI)});
    set(n->result, std::sin(0.3));
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
}

// Pair results: the second result is the last slot.
TEST_F(FunctionNodeTest, RcisForwardAndBack) {
    // RCIS(r, angle, y) gives x = r cos angle as the result and puts y = r sin angle in the last
    // slot. At pi/2 the cosine leaves a rounding residue near 1.2e-16, while RCISD at 90 degrees
    // gives exactly 0.
    Value* y = unknown();
    RuleNode* n = call("RCIS", {num(2), num(M_PI / 2), y});
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_NEAR(n->result->number, 1.2e-16, 1e-16);
    EXPECT_EQ(y->number, 2.0);

    y = unknown();
    n = call("RCISD", {num(2), num(90), y});
    run(n);
    EXPECT_EQ(n->result->number, 0.0);
    EXPECT_EQ(y->number, 2.0);

    // Backward, x = 3 and y = 4 give r = 5 and angle atan2(4, 3). RCISD with 1 and 1 gives the
    // square root of 2 and 45 degrees.
    Value* r = unknown();
    Value* t = unknown();
    n = call("RCIS", {r, t, num(4)});
    set(n->result, 3);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(r, 5));
    EXPECT_EQ(t->number, std::atan2(4.0, 3.0));

    r = unknown();
    t = unknown();
    n = call("RCISD", {r, t, num(1)});
    set(n->result, 1);
    run(n);
    EXPECT_NEAR(r->number, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(t->number, 45, 1e-12);

    // At the origin r becomes 0, the angle stays unknown, and no error is raised.
    r = unknown();
    t = unknown();
    n = call("RCIS", {r, t, num(0)});
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(r, 0));
    EXPECT_FALSE(value_known(t));
    EXPECT_EQ(eval_error, 0);

    // Both coordinates are 1e200, so squaring them would overflow a double, yet r must still come
    // out as the square root of 2 times 1e200.
    r = unknown();
    n = call("RCIS", {r, unknown(), num(1e200)});
    set(n->result, 1e200);
    run(n);
    EXPECT_NEAR(r->number / (std::sqrt(2.0) * 1e200), 1.0, 1e-15);  // no overflow
}

TEST_F(FunctionNodeTest, RcisChecksAndRejects) {
    // With everything known, the point (2 cos 0, 2 sin 0) = (2, 0) is consistent, but a y of 1 is
    // not.
    RuleNode* n = call("RCIS", {num(2), num(0), num(0)});
    set(n->result, 2);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    // The angle is not compared, only X and Y.
    n = call("RCIS", {num(2), num(2 * M_PI), num(0)});
    set(n->result, 2);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    n = call("RCIS", {num(2), num(0), num(1)});
    set(n->result, 2);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    EXPECT_EQ(eval_error, 0);
    // A symbol radius gives ERR_SYMBOLIC. A known radius with the angle and y unknown leaves too
    // little, so the node waits.
    n = call("RCIS", {sym("r"), num(0), unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
    n = call("RCIS", {num(1), unknown(), unknown()});
    EXPECT_EQ(run(n), 0);
}

TEST_F(FunctionNodeTest, Divide) {
    // The quotient truncates toward zero and the remainder takes the dividend's sign: -17/5 gives
    // -3 and -2, 17/-5 gives -3 and 2, and 7.5/2 gives 3 and 1.5.
    struct Case { double a, b, q, m; } cases[] = {{17, 5, 3, 2}, {-17, 5, -3, -2}, {17, -5, -3, 2}, {7.5, 2, 3, 1.5}};
    for (const Case& c : cases) {
        Value* m = unknown();
        RuleNode* n = call("DIVIDE", {num(c.a), num(c.b), m});
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_TRUE(is(n->result, c.q)) << c.a << "/" << c.b;
        EXPECT_TRUE(is(m, c.m)) << c.a << "/" << c.b;
    }
    Value* b = unknown();
    // From quotient 3 and remainder 2 the divisor is (17 - 2) / 3 = 5, and the dividend is 3 * 5 +
    // 2 = 17.
    RuleNode* n = call("DIVIDE", {num(17), b, num(2)});
    set(n->result, 3);
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(b, 5));

    Value* a = unknown();
    n = call("DIVIDE", {a, num(5), num(2)});
    set(n->result, 3);
    run(n);
    EXPECT_TRUE(is(a, 17));

    // An unknown dividend with no remainder, or a quotient and remainder both unknown, leaves the
    // node waiting.
    n = call("DIVIDE", {unknown(), num(5), unknown()});
    set(n->result, 3);
    EXPECT_EQ(run(n), 0);
    n = call("DIVIDE", {num(17), unknown(), unknown()});
    EXPECT_EQ(run(n), 0);

    Value* m = unknown();
    n = call("DIVIDE", {num(0), num(0), m});
    run(n);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);  // from the remainder
    EXPECT_FALSE(value_known(n->result));
    n = call("DIVIDE", {num(7), num(0), unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);
    // 17 / 5 leaves remainder 2, so a given 1 conflicts.
    n = call("DIVIDE", {num(17), num(5), num(1)});
    set(n->result, 3);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
}

TEST_F(FunctionNodeTest, Power) {
    // Operands are the real and imaginary parts of z, the exponent k, a fourth slot holding
    // zero_imaginary, and a last slot that receives the imaginary part. Example: (1 + 2i)^2 = -3 +
    // 4i, and multiplying by (1 + 2i) gives -11 - 2i. An exponent of 2.0000001 is taken as 2.
    struct Case { double zr, zi, k, pr, pi; } cases[] = {
        {0, 0, 0, 1, 0}, {0, 1, 2, -1, 0}, {2, 0, -1, 0.5, -0.0}, {1, 1, 4, -4, 0}, {1, 2, 3, -11, -2},
        {2, 0, 10, 1024, 0}, {0, 2, -2, -0.25, 0}, {3, 0, 2.0000001, 9, 0},
    };
    for (const Case& c : cases) {
        Value* im = unknown();
        RuleNode* n = call("POWER", {num(c.zr), num(c.zi), num(c.k), zero_imaginary, im});
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE) << c.zr << "," << c.zi << "^" << c.k;
        EXPECT_NEAR(n->result->number, c.pr, 1e-12);
        EXPECT_NEAR(im->number, c.pi, 1e-12);
    }
    RuleNode* n = call("POWER", {num(2), num(0), num(-1), zero_imaginary, unknown()});
    run(n);
    EXPECT_TRUE(std::signbit(n->operands[4]->number));  // (0.5, -0.0)

    // Zero to a negative power is ERR_ARGUMENT on the node, with eval_error left at 0.
    n = call("POWER", {num(0), num(0), num(-1), zero_imaginary, unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_ARGUMENT);
    EXPECT_EQ(eval_error, 0);
    // A fractional exponent, or one outside the accepted range, gives ERR_POWER, as does a nonzero
    // fourth operand.
    for (double k : {0.5, 32768.0, -40000.0}) {
        n = call("POWER", {num(1), num(1), num(k), zero_imaginary, unknown()});
        run(n);
        EXPECT_EQ(n->status, ERR_POWER) << k;
    }
    n = call("POWER", {num(1), num(1), num(2), num(1), unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_POWER);
    // 10 to the 400 exceeds a double.
    n = call("POWER", {num(10), num(0), num(400), zero_imaginary, unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_EXPONENT_OVERFLOW);
    n = call("POWER", {unknown(), num(0), num(2), zero_imaginary, unknown()});
    set(n->result, 4);
    EXPECT_EQ(run(n), 0);  // no inverse
    n = call("POWER", {num(1), unknown(), sym("k"), zero_imaginary, unknown()});
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
    // (1 + i)^2 = 2i, so the real result 0 matches but the given imaginary part 0.5 does not.
    Value* im = num(0.5);
    n = call("POWER", {num(1), num(1), num(2), zero_imaginary, im});
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
}

TEST_F(FunctionNodeTest, GivenKnownEvltd) {
    // GIVEN is 1 for input and guess variables and 0 for computed, unknown or missing ones. KNOWN
    // and EVLTD are 1 for the computed y.
    variable("x", VALUE_INPUT, 1);
    variable("y", VALUE_COMPUTED, 2);
    variable("z", VALUE_UNKNOWN);
    variable("g", VALUE_GUESS, 3);
    struct Case { const char* fn; const char* name; double expected; } cases[] = {
        {"GIVEN", "x", 1}, {"GIVEN", "y", 0}, {"GIVEN", "g", 1}, {"GIVEN", "nosuch", 0},
        {"KNOWN", "x", 1}, {"KNOWN", "y", 1}, {"EVLTD", "y", 1}, {"GIVEN", "z", 0},
    };
    for (const Case& c : cases) {
        RuleNode* n = call(c.fn, {sym(c.name)});
        EXPECT_EQ(run(n), 1) << c.fn << " " << c.name;
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_TRUE(is(n->result, c.expected)) << c.fn << " " << c.name;
    }
    // KNOWN and EVLTD wait while the variable may still be computed.
    EXPECT_EQ(run(call("EVLTD", {sym("x")})), 0);
    EXPECT_EQ(run(call("KNOWN", {sym("z")})), 0);
    EXPECT_EQ(run(call("GIVEN", {unknown()})), 0);

    // After the names come two values: the first is chosen when every named variable is given, and
    // the second otherwise, including when a name has no variable.
    RuleNode* n = call("GIVEN", {sym("x"), sym("g"), num(10), num(20)});
    run(n);
    EXPECT_TRUE(is(n->result, 10));
    n = call("GIVEN", {sym("x"), sym("y"), num(10), num(20)});
    run(n);
    EXPECT_TRUE(is(n->result, 20));
    n = call("GIVEN", {sym("nosuchvariable"), num(1), num(2)});
    run(n);
    EXPECT_TRUE(is(n->result, 2));
    n = call("GIVEN", {unknown(), num(1), num(2)});
    EXPECT_EQ(run(n), 0);
    // A known result gives the chosen argument its value.
    Value* chosen = unknown();
    n = call("KNOWN", {sym("y"), chosen, num(2)});
    set(n->result, 7);
    run(n);
    EXPECT_TRUE(is(chosen, 7));

    // A number where the name belongs, or a name followed by only one value, gives that function's
    // own error code.
    struct ErrorCase { const char* fn; int code; } errors[] = {{"GIVEN", ERR_GIVEN}, {"KNOWN", ERR_KNOWN}, {"EVLTD", ERR_EVLTD}};
    for (const ErrorCase& e : errors) {
        n = call(e.fn, {num(1)});
        run(n);
        EXPECT_EQ(n->status, e.code);
        n = call(e.fn, {sym("x"), num(1)});
        run(n);
        EXPECT_EQ(n->status, e.code);
        n = call(e.fn, {num(3), num(1), num(2)});
        run(n);
        EXPECT_EQ(n->status, e.code);
    }
}

TEST_F(FunctionNodeTest, ValueReadsAVariableByName) {
    // A known result is written into the named unknown variable, which becomes computed. For an
    // input variable, VALUE reads its number instead.
    Variable* x = variable("x", VALUE_UNKNOWN);
    RuleNode* n = call("VALUE", {sym("x")});
    set(n->result, 5);
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(x->value, 5));
    EXPECT_EQ(x->value->type, VALUE_COMPUTED);

    variable("w", VALUE_INPUT, 8);
    n = call("VALUE", {sym("w")});
    run(n);
    EXPECT_TRUE(is(n->result, 8));

    // A number, or a name with no variable, gives ERR_VALUE.
    n = call("VALUE", {num(3)});
    run(n);
    EXPECT_EQ(n->status, ERR_VALUE);
    n = call("VALUE", {sym("nosuch")});
    run(n);
    EXPECT_EQ(n->status, ERR_VALUE);
    EXPECT_EQ(run(call("VALUE", {unknown()})), 0);
    n = call("VALUE", {sym("x")});
    EXPECT_EQ(run(call("VALUE", {sym("z")})), 1);  // no such variable
}

TEST_F(FunctionNodeTest, SysInfo) {
    // Keys match exactly, case included, so "program" falls to "Unknown" like any other key.
    struct Case { const char* key; const char* value; } cases[] = {
        {"Program", "Zavrin"}, {"Version", "V1"}, {"anything", "Unknown"}, {"program", "Unknown"},
    };
    for (const Case& c : cases) {
        RuleNode* n = call("SYS_INFO", {sym(c.key)});
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_TRUE(is_symbol(n->result, c.value)) << c.key;
    }
    // Backward, a known symbolic result sets the unknown key to the one that maps to it. A known
    // key whose answer differs from the result is inconsistent.
    Value* s = unknown();
    RuleNode* n = call("SYS_INFO", {s});
    n->result->type = VALUE_CONSTANT;
    n->result->number = symbol_number(intern_name_string("Zavrin"));
    run(n);
    EXPECT_TRUE(is_symbol(s, "Program"));
    n = call("SYS_INFO", {sym("Version")});
    n->result->type = VALUE_CONSTANT;
    n->result->number = symbol_number(intern_name_string("Zavrin"));
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);

    // A number key, or an unknown key with a numeric result, gives ERR_EVALUATION. With both key
    // and result unknown, the node waits.
    n = call("SYS_INFO", {num(1)});
    run(n);
    EXPECT_EQ(n->status, ERR_EVALUATION);
    n = call("SYS_INFO", {unknown()});
    set(n->result, 1);
    run(n);
    EXPECT_EQ(n->status, ERR_EVALUATION);
    EXPECT_EQ(run(call("SYS_INFO", {unknown()})), 0);
}

}  // namespace
