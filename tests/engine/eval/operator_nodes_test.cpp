// Node routines of the equation sign, the comparisons and the complex
// operators, on nodes built by hand.
#include <cmath>

#include "engine/eval/node_fixture.h"
#include "engine/eval/operators.h"

namespace {

using OperatorNodeTest = NodeTest;

// An equation node copies the known side into the unknown side, whichever side that is. run
// returns 1 when the node made progress and 0 when it could do nothing, as with two unknowns,
// where the status stays NODE_UNSOLVED.
TEST_F(OperatorNodeTest, EquationUnifiesEitherWay) {
    Value* x = unknown();
    Value* y = num(6);
    RuleNode* n = make(op_equation, {x, y});
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(x, 6));
    // A value filled in by a node is marked VALUE_COMPUTED, not input; that type decides later
    // whether a failed value may spread to it.
    EXPECT_EQ(x->type, VALUE_COMPUTED);

    Value* a = num(3);
    Value* b = unknown();
    n = make(op_equation, {a, b});
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(b, 3));

    n = make(op_equation, {unknown(), unknown()});
    EXPECT_EQ(run(n), 0);
    EXPECT_EQ(n->status, NODE_UNSOLVED);
}

TEST_F(OperatorNodeTest, EquationChecksWithinTolerance) {
    // With both sides known the node only checks them. 3 and 3.0000001 pass and 1 and 1.001 fail,
    // so the equation's tolerance lies between those gaps. A number against a symbol is
    // ERR_SYMBOLIC, while two symbols are compared by identity.
    struct Case { Value* left; Value* right; int status; } cases[] = {
        {num(3), num(3.0000001), NODE_DONE},
        {num(1), num(1.001), ERR_INCONSISTENT},
        {num(1), sym("red"), ERR_SYMBOLIC},
        {sym("red"), sym("red"), NODE_DONE},
        {sym("red"), sym("green"), ERR_INCONSISTENT},
    };
    for (const Case& c : cases) {
        RuleNode* n = make(op_equation, {c.left, c.right});
        // An error still counts as progress, so run returns 1 on every row, whatever status it
        // sets.
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, c.status);
    }
    // A symbolic value passes through unchanged.
    Value* x = unknown();
    run(make(op_equation, {x, sym("red")}));
    EXPECT_TRUE(is_symbol(x, "red"));
}

TEST_F(OperatorNodeTest, ComparisonsOfKnownOperands) {
    // The ordering and equality tests here have no tolerance, unlike op_equation above: 3 <
    // 3.0000001 is 1 and 3 = 3.0000001 is 0. -0.0 = 0.0 holds because IEEE comparison treats the
    // two zeros as equal.
    struct Case { OperatorDescriptor* op; double a, b, t; } cases[] = {
        {op_lt, 3, 3.0000001, 1}, {op_eq, 3, 3.0000001, 0}, {op_ne, 3, 3.0000001, 1}, {op_gt, 3, 2, 1},
        {op_ge, 3, 3, 1},         {op_ge, 2, 3, 0},         {op_le, 3, 3, 1},         {op_le, 4, 3, 0},
        {op_lt, 3, 3, 0},         {op_gt, 3, 3, 0},         {op_eq, -0.0, 0.0, 1},    {op_ne, 1, 1, 0},
    };
    for (const Case& c : cases) {
        RuleNode* n = make(c.op, {num(c.a), num(c.b)});
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        // The streamed operands label whichever row fails.
        EXPECT_TRUE(is(n->result, c.t)) << c.a << " " << c.b;
    }
}

// Ordering tests on symbols are refused with ERR_SYMBOLIC. "=" and "<>" accept them, and a symbol
// never equals a number.
TEST_F(OperatorNodeTest, ComparisonsOfSymbolicValues) {
    RuleNode* n = make(op_lt, {sym("a"), sym("b")});
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
    n = make(op_eq, {sym("a"), sym("a")});
    run(n);
    EXPECT_TRUE(is(n->result, 1));
    n = make(op_eq, {sym("a"), num(1)});
    run(n);
    EXPECT_TRUE(is(n->result, 0));
    n = make(op_ne, {sym("a"), num(1)});
    run(n);
    EXPECT_TRUE(is(n->result, 1));
    n = make(op_ge, {num(1), sym("a")});
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
}

// With the truth value preset, an equality test runs backwards. "=" known true, or "<>" known
// false, copies the known operand into the unknown one. "=" known false and "<" known true allow
// many values, so nothing is set and run returns 0.
TEST_F(OperatorNodeTest, EqualityTestsWorkBackwards) {
    Value* a = unknown();
    RuleNode* n = make(op_eq, {a, num(5)});
    set(n->result, 1);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(a, 5));

    a = unknown();
    n = make(op_eq, {a, num(5)});
    set(n->result, 0);
    EXPECT_EQ(run(n), 0);  // "=" known false: nothing follows
    EXPECT_FALSE(value_known(a));

    Value* b = unknown();
    n = make(op_ne, {num(5), b});
    set(n->result, 0);
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(b, 5));

    n = make(op_lt, {unknown(), num(5)});
    set(n->result, 1);
    EXPECT_EQ(run(n), 0);

    n = make(op_eq, {unknown(), num(5)});
    EXPECT_EQ(run(n), 0);  // result unknown too
}

// A preset result must be 0 or 1. With an operand unknown, 2 is rejected as ERR_BOOLEAN. With both
// operands known, the node computes 1 for 1 < 5 and reports only the mismatch, ERR_INCONSISTENT.
TEST_F(OperatorNodeTest, ComparisonResultMustBeATruthValue) {
    RuleNode* n = make(op_lt, {unknown(), num(5)});
    set(n->result, 2);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, ERR_BOOLEAN);
    // With both operands known a result of 2 only disagrees.
    n = make(op_lt, {num(1), num(5)});
    set(n->result, 2);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    n = make(op_lt, {num(1), num(5)});
    set(n->result, 1);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
}

// Complex nodes: operands re a, im a, re b, im b, im result; result re.
struct Pair {
    // Real part of one complex operand.
    Value* re;
    // Imaginary part of the same operand.
    Value* im;
};

// The helpers build operand pairs and pass them in the positional order the complex operators
// read.
class ComplexNodeTest : public NodeTest {
protected:
    Pair pair(double re, double im) { return {num(re), num(im)}; }
    Pair open() { return {unknown(), unknown()}; }
    RuleNode* binary(OperatorDescriptor* op, Pair a, Pair b, Value* result_im) {
        return make(op, {a.re, a.im, b.re, b.im, result_im});
    }
};

// (1+2i)+(3+4i) gives 4+6i. For the subtraction the result 2+1i is preset, so a = (3+4i)+(2+1i) =
// 5+5i. Negation takes three operands, and -(1-2i) gives -1+2i.
TEST_F(ComplexNodeTest, AddSubtractNegate) {
    Value* im = unknown();
    RuleNode* n = binary(op_cadd, pair(1, 2), pair(3, 4), im);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(n->result, 4));
    EXPECT_TRUE(is(im, 6));

    // a - b = r with a unknown: a = b + r.
    Pair a = open();
    Value* r_im = num(1);
    n = binary(op_csub, a, pair(3, 4), r_im);
    set(n->result, 2);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(a.re, 5));
    EXPECT_TRUE(is(a.im, 5));

    Pair z = pair(1, -2);
    Value* neg_im = unknown();
    n = make(op_cneg, {z.re, z.im, neg_im});
    EXPECT_EQ(run(n), 1);
    EXPECT_TRUE(is(n->result, -1));
    EXPECT_TRUE(is(neg_im, 2));
}

// The real parts are all known, so 1+3 = 4 is stored and the status becomes NODE_PARTIAL. A rerun
// with nothing new returns 0. Once a.im is 2, the imaginary part 2+4 = 6 finishes the node.
TEST_F(ComplexNodeTest, OnePartDoneIsPartialProgress) {
    Pair a{num(1), unknown()};
    Value* im = unknown();
    RuleNode* n = binary(op_cadd, a, pair(3, 4), im);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_PARTIAL);
    EXPECT_TRUE(is(n->result, 4));
    EXPECT_EQ(run(n), 0);  // no further progress
    EXPECT_EQ(n->status, NODE_PARTIAL);
    set(a.im, 2);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(im, 6));
}

// Each row gives the starting status, the two parts' outcomes, the expected return and the
// resulting status. For example, parts 0 and -5 turn -5 into -4 and return 1, while the same parts
// from -4 leave -4 and return 0. The node has no operands because only its status is used.
TEST_F(ComplexNodeTest, CombinePartStatus) {
    struct Case { int before, re, im, answer, after; } cases[] = {
        {-5, 3, 0, 1, 3},   {-5, 0, 40, 1, 40}, {-5, 0, 0, 1, 0},    {-5, -5, -5, 0, -5},
        {-5, 0, -5, 1, -4}, {-4, 0, -5, 0, -4}, {-5, -5, 35, 1, 35}, {-4, -5, 0, 0, -4},
    };
    for (const Case& c : cases) {
        RuleNode* n = make(op_cadd, {});
        n->status = static_cast<int16_t>(c.before);
        EXPECT_EQ(combine_part_status(n, c.re, c.im), c.answer);
        EXPECT_EQ(n->status, c.after);
    }
}

// z = (3+4i)/(1+2i) = (3+4i)(1-2i)/5 = (11-2i)/5, which is 2.2-0.4i. The division is inexact,
// hence EXPECT_NEAR.
TEST_F(ComplexNodeTest, ProductSolvedForEachFactor) {
    // (1 + 2i) * z = 3 + 4i gives z = 2.2 - 0.4i.
    Pair z = open();
    Value* r_im = num(4);
    RuleNode* n = binary(op_cmul, pair(1, 2), z, r_im);
    set(n->result, 3);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_NEAR(z.re->number, 2.2, 1e-15);
    EXPECT_NEAR(z.im->number, -0.4, 1e-15);

    Value* im = unknown();
    // Forward: (1+2i)(3+4i) = 3+4i+6i-8 = -5+10i.
    n = binary(op_cmul, pair(1, 2), pair(3, 4), im);
    run(n);
    EXPECT_TRUE(is(n->result, -5));
    EXPECT_TRUE(is(im, 10));

    // Division a / b = r is solved as b * r = a.
    Pair a = open();
    // a = (1+2i)(-5+10i) = -5-20+0i = -25+0i.
    n = binary(op_cdiv, a, pair(1, 2), num(10));
    set(n->result, -5);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_NEAR(a.re->number, -25, 1e-12);
    EXPECT_NEAR(a.im->number, 0, 1e-12);

    Value* q_im = unknown();
    // (-5+10i)/(1+2i) = 3+4i, the product above undone.
    n = binary(op_cdiv, pair(-5, 10), pair(1, 2), q_im);
    run(n);
    EXPECT_NEAR(n->result->number, 3, 1e-15);
    EXPECT_NEAR(q_im->number, 4, 1e-15);
}

// 0·z = 0 holds for any z, so the node finishes without setting z. 0·z = 1 has no solution and
// gives ERR_DIVISION_BY_ZERO. That error is kept on the node only, and eval_error stays 0.
TEST_F(ComplexNodeTest, ProductByZero) {
    Pair z = open();
    RuleNode* n = binary(op_cmul, pair(0, 0), z, num(0));
    set(n->result, 0);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_FALSE(value_known(z.re));
    EXPECT_FALSE(value_known(z.im));

    z = open();
    n = binary(op_cmul, pair(0, 0), z, num(0));
    set(n->result, 1);
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(eval_error, 0);

    Value* q_im = unknown();
    // Dividing by 0+0i is refused the same way.
    n = binary(op_cdiv, pair(1, 0), pair(0, 0), q_im);
    run(n);
    EXPECT_EQ(n->status, ERR_DIVISION_BY_ZERO);
}

TEST_F(ComplexNodeTest, ProductChecksAndWaits) {
    RuleNode* n = binary(op_cmul, pair(1, 2), pair(3, 4), num(10));
    set(n->result, -5);
    run(n);
    EXPECT_EQ(n->status, NODE_DONE);
    n = binary(op_cmul, pair(1, 2), pair(3, 4), num(10.1));
    set(n->result, -5);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    // Product partly known: the known part is checked.
    Value* im = unknown();
    n = binary(op_cmul, pair(1, 2), pair(3, 4), im);
    set(n->result, -6);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    EXPECT_FALSE(value_known(im));
    // Two unknown pairs: nothing yet.
    n = binary(op_cmul, open(), pair(3, 4), unknown());
    EXPECT_EQ(run(n), 0);
    // A symbolic part in a factor stops the product with ERR_SYMBOLIC.
    n = binary(op_cmul, Pair{sym("x"), num(1)}, pair(3, 4), unknown());
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);
}

// The unknown left pair takes both parts of the right pair. Pairs that differ only in 2 against
// 2.1 fail. A symbol in one part gives ERR_SYMBOLIC even though the other part is still unknown.
TEST_F(ComplexNodeTest, ComplexEquation) {
    Pair left = open();
    RuleNode* n = binary(op_cequation, left, pair(1, 2), unknown());
    EXPECT_EQ(run(n), 1);
    EXPECT_EQ(n->status, NODE_DONE);
    EXPECT_TRUE(is(left.re, 1));
    EXPECT_TRUE(is(left.im, 2));

    n = binary(op_cequation, pair(1, 2), pair(1, 2.1), unknown());
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);

    n = binary(op_cequation, Pair{unknown(), sym("s")}, pair(1, 2), unknown());
    run(n);
    EXPECT_EQ(n->status, ERR_SYMBOLIC);

    // A failed value spreads to its partner unless that is an input.
    Value* failed = unknown();
    failed->type = VALUE_FAILED;
    // The second argument of num sets the value's type, here computed rather than input.
    Value* computed = num(3, VALUE_COMPUTED);
    n = binary(op_cequation, Pair{failed, num(0)}, Pair{computed, num(0)}, unknown());
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
    EXPECT_EQ(computed->type, VALUE_FAILED);
    Value* input = num(3);
    failed = unknown();
    failed->type = VALUE_FAILED;
    n = binary(op_cequation, Pair{input, num(0)}, Pair{failed, num(0)}, unknown());
    run(n);
    // The input partner keeps its type, while the computed partner above turned VALUE_FAILED.
    EXPECT_EQ(input->type, VALUE_INPUT);
}

TEST_F(ComplexNodeTest, ComplexEqualityTests) {
    // Complex equality tests do allow a tolerance: 2 and 2.0000001 count as equal, unlike op_eq on
    // plain numbers.
    struct Case { OperatorDescriptor* op; double ar, ai, br, bi, t; } cases[] = {
        {op_ceq, 1, 2, 1, 2.0000001, 1}, {op_ceq, 1, 2, 1, 3, 0}, {op_cne, 1, 2, 1, 3, 1}, {op_cne, 1, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        RuleNode* n = binary(c.op, pair(c.ar, c.ai), pair(c.br, c.bi), unknown());
        EXPECT_EQ(run(n), 1);
        EXPECT_EQ(n->status, NODE_DONE);
        EXPECT_TRUE(is(n->result, c.t));
    }
    // Never solved backwards.
    Pair a = open();
    // Even a result known true sets no operand, and run returns 0.
    RuleNode* n = binary(op_ceq, a, pair(1, 2), unknown());
    set(n->result, 1);
    EXPECT_EQ(run(n), 0);
    EXPECT_FALSE(value_known(a.re));
    n = binary(op_ceq, pair(1, 2), pair(1, 2), unknown());
    set(n->result, 0);
    run(n);
    EXPECT_EQ(n->status, ERR_INCONSISTENT);
}

}  // namespace
