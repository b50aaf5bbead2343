// The direct solver: propagation across rules, forwards and backwards through
// nodes, tolerance checks, conditions, failures and their marks, the break
// key, and a solve that allocates nothing.
#include "engine/rules/engine_fixture.h"

namespace {

using DirectSolverTest = EngineTest;

// The rule for x comes first although it needs y from the rule after it; z is the only input, so x
// and y both end up computed.
TEST_F(DirectSolverTest, ValuesPropagateAcrossRulesInThreePasses) {
    RuleRow* first = rule("x = 2*y");
    RuleRow* second = rule("y = z + 1");
    set("z", 2);
    EXPECT_EQ(solve(), 1);
    // Pass 1: rule 1 can do nothing, rule 2 finds y; pass 2: x; pass 3: nothing.
    EXPECT_EQ(direct_pass_count, 3);
    EXPECT_EQ(num("y"), 3);
    EXPECT_EQ(num("x"), 6);
    EXPECT_EQ(type("x"), VALUE_COMPUTED);
    EXPECT_EQ(type("z"), VALUE_INPUT);
    EXPECT_EQ(first->status, RULE_SATISFIED);
    EXPECT_EQ(second->status, RULE_SATISFIED);
}

// Each case names a rule, an optional input with its value, and the variable the solve must
// compute; several run a rule backwards, such as y = 2^b with y = 8 giving b = 3.
TEST_F(DirectSolverTest, SingleRules) {
    struct Case {
        const char* rule;
        const char* input;
        double input_value;
        const char* wanted;
        double expected;
    } cases[] = {
        {"10 = 2*y", nullptr, 0, "y", 5},
        {"y = x^2", "y", 4, "x", 2},
        {"y = x^3", "y", -8, "x", -2},
        {"y = 2^b", "y", 8, "b", 3},
        {"y = -x", "y", 4, "x", -4},
        {"y = (a + 1)/4", "y", 2, "a", 7},
        {"y = 10 - x", "y", 4, "x", 6},
        {"y = SIN(x)", "x", 0, "y", 0},
        {"y = SQRT(x)", "y", 3, "x", 9},
        {"y = LN(x)", "y", 0, "x", 1},
        {"y = PI()", nullptr, 0, "y", 3.141592653589793},
        {"y = E()*2", nullptr, 0, "y", 2 * 2.718281828459045},
        {"y = SUM(1, 2, x)", "x", 3, "y", 6},
        {"y = MAX(1, 5, x)", "x", 3, "y", 5},
    };
    for (const auto& c : cases) {
        // SetUp clears the previous case's rule and values.
        SetUp();
        rule(c.rule);
        if (c.input) set(c.input, c.input_value);
        EXPECT_EQ(solve(), 1) << c.rule;
        EXPECT_EQ(type(c.wanted), VALUE_COMPUTED) << c.rule;
        EXPECT_NEAR(num(c.wanted), c.expected, 1e-12) << c.rule;
    }
}

// ABS gives no way back from x to y, yet the solve still returns 1; only the rule's status shows
// that y was not found.
TEST_F(DirectSolverTest, NoInverseLeavesTheRuleUnsatisfied) {
    RuleRow* row = rule("x = ABS(y)");
    set("x", 3);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_UNSATISFIED);
    EXPECT_EQ(type("y"), VALUE_UNKNOWN);
}

TEST_F(DirectSolverTest, AgreementIsWithinTolerance) {
    RuleRow* close = rule("x = y + 1e-7");
    set("x", 1);
    set("y", 1);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(close->status, RULE_SATISFIED);

    // SetUp clears the first model before the second is built in the same test.
    SetUp();
    RuleRow* far = rule("x = y + 0.001");
    set("x", 1);
    set("y", 1);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(far->status, ERR_INCONSISTENT);
    EXPECT_EQ(last_rule_error, ERR_INCONSISTENT);
    EXPECT_EQ(type("x"), VALUE_OVERDEFINED_INPUT);
    EXPECT_EQ(type("y"), VALUE_OVERDEFINED_INPUT);
    EXPECT_EQ(far->compiled->result->type, VALUE_OVERDEFINED);  // y + 0.001 was computed

    // The next solve starts clean: the marks are gone.
    var("x")->value->number = 1.001;
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(type("x"), VALUE_INPUT);
    EXPECT_EQ(far->status, RULE_SATISFIED);
}

// Without a value for a the condition stays undecided, and that still counts as a successful
// solve.
TEST_F(DirectSolverTest, ConditionDecidesWhetherTheRuleCounts) {
    RuleRow* row = rule("IF a > 0 THEN b = 1");
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_UNDETERMINED);

    set("a", -1);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_IGNORED);
    EXPECT_EQ(type("b"), VALUE_UNKNOWN);

    set("a", 1);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(num("b"), 1);
}

TEST_F(DirectSolverTest, ConditionComputedByAnotherRule) {
    // The conditional rule is listed first, so its condition can only be decided once the second
    // rule has made a = 2 - 1 = 1.
    RuleRow* conditional = rule("IF a = 1 THEN b = 5");
    rule("a = c - 1");
    set("c", 2);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(conditional->status, RULE_SATISFIED);
    EXPECT_EQ(num("b"), 5);
}

TEST_F(DirectSolverTest, ConditionOtherThanZeroOrOneIsInvalid) {
    // A condition must come out 0 or 1; a = 2 fails the solve with ERR_BOOLEAN.
    RuleRow* row = rule("IF a THEN b = 1");
    set("a", 2);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(row->status, ERR_BOOLEAN);
    EXPECT_EQ(last_rule_error, ERR_BOOLEAN);
}

// A condition whose nodes are all done but whose value stays unknown (0/0
// fits any value) can never be decided; the solve must still end.
TEST_F(DirectSolverTest, UndecidableConditionEndsTheSolve) {
    RuleRow* row = rule("IF 0/0 THEN b = 1");
    // c = 2 is still found, so the undecided condition stops neither the solve nor the other rule.
    rule("c = 2");
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_UNDETERMINED);
    EXPECT_EQ(num("c"), 2);
}

TEST_F(DirectSolverTest, FailureStopsTheSolveAndMarksTheRule) {
    RuleRow* failing = rule("y = 1/x");
    RuleRow* later = rule("z = 3");
    set("x", 0);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(failing->status, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(last_rule_error, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(type("y"), VALUE_FAILED);
    EXPECT_EQ(type("x"), VALUE_INPUT);
    // The pass stopped at the failure: the later rule was not visited.
    EXPECT_EQ(later->status, RULE_UNSATISFIED);
    EXPECT_EQ(type("z"), VALUE_UNKNOWN);
}

// Flags raised before a solve (here by arithmetic outside any rule) are not
// its errors, and rules before the failing one leave masked flags (inexact)
// behind: each solve reports the first error of its own, with its own code,
// at the rule that raised it.
TEST_F(DirectSolverTest, ErrorAfterCleanNodesKeepsItsCode) {
    struct Case { double b; int status; } cases[] = {
        {1e200, ERR_EXPONENT_OVERFLOW}, {2.0, RULE_SATISFIED}, {0.0, ERR_DIVISION_BY_ZERO}, {3.0, RULE_SATISFIED},
    };
    // 1/3 and SQRT(2) are inexact, so this rule leaves inexact flags behind before the failing
    // rule runs.
    RuleRow* before = rule("a = 1/3 + SQRT(2)");
    // b = 1e200 makes b*b overflow and b = 0 makes 1/b divide by zero; the cases alternate failing
    // and succeeding on one model, so each solve must begin without the previous one's error.
    RuleRow* failing = rule("y = b*b*a + 1/b");
    RuleRow* after = rule("z = y/7");
    for (const Case& c : cases) {
        set("b", c.b);
        // volatile keeps the compiler from folding these operations away, so the overflow and
        // division-by-zero flags really are raised before each solve.
        volatile double big = 1e308, product = big * big;
        volatile long double zero = 0.0L, quotient = 1.0L / zero;
        (void)product;
        (void)quotient;
        EXPECT_EQ(solve(), c.status == RULE_SATISFIED ? 1 : 0) << c.b;
        EXPECT_EQ(before->status, RULE_SATISFIED) << c.b;
        EXPECT_EQ(failing->status, c.status) << c.b;
        EXPECT_EQ(after->status, c.status == RULE_SATISFIED ? RULE_SATISFIED : RULE_UNSATISFIED) << c.b;
        // eval_error is expected at 0 after every solve, the failing ones included.
        EXPECT_EQ(eval_error, 0) << c.b;
    }
}

TEST_F(DirectSolverTest, FailureInsideTheConditionMarksTheCondition) {
    RuleRow* row = rule("IF 1/a > 0 THEN b = c + 1");
    set("a", 0);
    set("c", 1);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(row->status, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(row->condition->nodes->result->type, VALUE_FAILED);
    EXPECT_EQ(type("b"), VALUE_UNKNOWN);  // the body is left alone
}

// x was computed by another rule and read by the failing one, so it turns to VALUE_ERROR, while
// the input z keeps its type.
TEST_F(DirectSolverTest, ComputedValuesOfAFailedRuleBecomeErrors) {
    rule("x = 3");
    RuleRow* row = rule("y = 2*x + 1/z");
    set("z", 0);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(row->status, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(type("x"), VALUE_ERROR);
    EXPECT_EQ(type("y"), VALUE_FAILED);
    EXPECT_EQ(type("z"), VALUE_INPUT);
}

// With y = 0 and b = 0, a*0 = 0 holds for any a, so a stays unknown and the rule still counts as
// satisfied.
TEST_F(DirectSolverTest, IndeterminateValueIsNoError) {
    RuleRow* row = rule("y = a*b");
    set("y", 0);
    set("b", 0);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(type("a"), VALUE_UNKNOWN);
}

TEST_F(DirectSolverTest, SymbolicValues) {
    rule("x = 'red");
    // Adding 1 to the symbol 'red fails the solve with ERR_SYMBOLIC, while x still holds the
    // interned symbol.
    RuleRow* arithmetic = rule("y = x + 1");
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(value_symbol(var("x")->value), intern_name_string("red"));
    EXPECT_EQ(arithmetic->status, ERR_SYMBOLIC);
}

TEST_F(DirectSolverTest, CommentsCancelledAndUnparsedRulesAreSkipped) {
    RuleRow* cancelled = rule("x = 5");
    cancelled->status = RULE_COMMENT;  // cancelled: keeps its graph
    // With model_loading set, the unparsable text is kept as a row whose status is RULE_UNPARSED,
    // as the assertion checks.
    model_loading = 1;
    RuleRow* unparsed = rule("y = 2 w");
    model_loading = 0;
    ASSERT_EQ(unparsed->status, RULE_UNPARSED);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(type("x"), VALUE_UNKNOWN);
    EXPECT_EQ(cancelled->status, RULE_COMMENT);
    EXPECT_EQ(unparsed->status, RULE_UNPARSED);
}

TEST_F(DirectSolverTest, BreakStopsAndResetsEverything) {
    RuleRow* first = rule("x = 2*y");
    RuleRow* second = rule("y = z + 1");
    set("z", 2);
    break_at_poll(5);  // early in the second pass, after y was found
    // After the break both rules are unsatisfied again and y is unknown: the stopped solve keeps
    // none of what it found, while the input z is untouched.
    EXPECT_EQ(direct_solve(), 0);
    EXPECT_EQ(last_rule_error, ERR_ABORTED);
    EXPECT_EQ(first->status, RULE_UNSATISFIED);
    EXPECT_EQ(second->status, RULE_UNSATISFIED);
    EXPECT_EQ(type("y"), VALUE_UNKNOWN);
    EXPECT_EQ(type("z"), VALUE_INPUT);
    EXPECT_EQ(break_pending(), 1);  // the solver never clears the flag
}

TEST_F(DirectSolverTest, PressedBreakIsSeenAtTheFirstNode) {
    RuleRow* row = rule("x = 2*y");
    set("y", 1);
    // The break is raised before solving, so the solve stops before computing anything.
    raise_break();
    EXPECT_EQ(direct_solve(), 0);
    EXPECT_EQ(last_rule_error, ERR_ABORTED);
    EXPECT_EQ(row->status, RULE_UNSATISFIED);
    EXPECT_EQ(type("x"), VALUE_UNKNOWN);
}

TEST_F(DirectSolverTest, SolvingAllocatesNothing) {
    rule("IF a > 0 THEN b = c*2 + SUM(a, c)");
    rule("c = a^2 - 1");
    rule("(p, q) = (a, 1) * (c, 2)");
    rule("(m, r) = DIVIDE(c, 3)");
    set("a", 3);
    reset_all_values();
    // Both counters are read just before direct_solve, so any allocation or free made by the solve
    // would change them.
    unsigned long allocations = heap_allocation_count();
    std::size_t free_blocks = heap_free_blocks();
    EXPECT_EQ(direct_solve(), 1);
    EXPECT_EQ(heap_allocation_count(), allocations);
    EXPECT_EQ(heap_free_blocks(), free_blocks);
    // a = 3 gives c = 3^2 - 1 = 8 and b = 8*2 + SUM(3, 8) = 27.
    EXPECT_EQ(num("b"), 8 * 2 + 11);
    // The pairs multiply as complex numbers: (3 + 1i)(8 + 2i) = 22 + 14i, so q, the second part,
    // is 3*2 + 1*8 = 14.
    EXPECT_EQ(num("q"), 3 * 2 + 1 * 8);
    // DIVIDE(8, 3) gives quotient 2 and remainder 2.
    EXPECT_EQ(num("m"), 2);
    EXPECT_EQ(num("r"), 2);
}

TEST_F(DirectSolverTest, RedrawsWhenNoIterationRuns) {
    static int redraws;
    redraws = 0;
    // The hook lambda captures nothing, so it converts to a plain function pointer, which is why
    // the counter is static.
    solver_redraw_hook = [](int all, int progress) {
        EXPECT_EQ(all, 1);
        EXPECT_EQ(progress, 0);
        ++redraws;
    };
    rule("x = 1");
    direct_solve();
    EXPECT_EQ(redraws, 1);
    // With iteration_count set to 2, the second direct_solve calls the hook no more.
    iteration_count = 2;
    direct_solve();
    EXPECT_EQ(redraws, 1);
}

}  // namespace
