// The iterative solver: Newton steps over guesses, residual rules, too many
// guesses, dependent guesses, the step limits, the iteration limit, first
// guesses, the break key, and the clean state it leaves behind.
#include "engine/rules/engine_fixture.h"

namespace {

class IterativeSolverTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        max_seen = 0;
        solver_redraw_hook = [](int, int) {
            if (iteration_count > max_seen) max_seen = iteration_count;
        };
    }

    void circle_and_line() {
        circle = rule("x^2 + y^2 = 25");
        line = rule("x - y = 1");
    }

    // The residual rules are equations again and no rule is a residual.
    void expect_equations_restored() {
        for (RuleRow* row : {circle, line}) {
            if (!row) continue;
            EXPECT_EQ(row->residualNode, nullptr);
            EXPECT_EQ(last_node_of(row->compiled)->op, op_equation);
        }
    }

    static int16_t max_seen;
    RuleRow* circle = nullptr;
    RuleRow* line = nullptr;
};

int16_t IterativeSolverTest::max_seen = 0;

TEST_F(IterativeSolverTest, NewtonFindsTheIntersection) {
    circle_and_line();
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    std::size_t free_blocks = heap_free_blocks();
    EXPECT_EQ(solve(), 1);
    EXPECT_NEAR(num("x"), 4, 1e-6);
    EXPECT_NEAR(num("y"), 3, 1e-6);
    EXPECT_EQ(type("x"), VALUE_COMPUTED);
    EXPECT_EQ(type("y"), VALUE_COMPUTED);
    EXPECT_EQ(circle->status, RULE_SATISFIED);
    EXPECT_EQ(line->status, RULE_SATISFIED);
    EXPECT_EQ(max_seen, 7);  // the seventh step is the one that no longer moves
    EXPECT_EQ(iteration_count, -1);
    EXPECT_EQ(solve_pending, 0);
    expect_equations_restored();
    EXPECT_EQ(heap_free_blocks(), free_blocks);  // the iteration record is gone
}

TEST_F(IterativeSolverTest, FirstStepFollowsTheTangents) {
    circle_and_line();
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    max_iterations = 1;
    EXPECT_EQ(solve(), 0);  // the limit: the final direct solve is inconsistent
    // From (1, 1): J = [[2, 2], [1, -1]], r = (-23, -1), so the step is (6.25, 5.25).
    EXPECT_NEAR(num("x"), 7.25, 1e-3);
    EXPECT_NEAR(num("y"), 6.25, 1e-3);
    EXPECT_EQ(type("x"), VALUE_GUESS);  // guesses keep their last values
    EXPECT_EQ(circle->status, RULE_UNSATISFIED);  // everything reset
    EXPECT_EQ(line->status, RULE_UNSATISFIED);
    expect_equations_restored();
}

TEST_F(IterativeSolverTest, FirstGuessesStartTheIteration) {
    // x takes its first guess; the line then gives y directly, so y's first
    // guess is never needed and only x is iterated.
    circle_and_line();
    for (const char* name : {"x", "y"}) {
        listed(name)->firstGuess = static_cast<double*>(alloc_zeroed(sizeof(double)));
        *var(name)->firstGuess = 1;
    }
    EXPECT_EQ(solve(), 1);
    EXPECT_NEAR(num("x"), 4, 1e-6);
    EXPECT_NEAR(num("y"), 3, 1e-6);
    EXPECT_EQ(type("x"), VALUE_COMPUTED);
    EXPECT_EQ(type("y"), VALUE_COMPUTED);
    EXPECT_EQ(circle->status, RULE_SATISFIED);
}

TEST_F(IterativeSolverTest, GuessTheRulesComputeIsNotIterated) {
    RuleRow* row = rule("y = 2*x");
    set("x", 3);
    set("y", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(num("y"), 6);
    EXPECT_EQ(type("y"), VALUE_COMPUTED);
    EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(max_seen, 0);
}

TEST_F(IterativeSolverTest, GuessesThatAlreadyFit) {
    rule("x*y = 6");
    set("x", 2, VALUE_GUESS);
    set("y", 3, VALUE_GUESS);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(max_seen, 0);
    EXPECT_EQ(type("x"), VALUE_COMPUTED);
}

TEST_F(IterativeSolverTest, TooManyGuesses) {
    RuleRow* a = rule("x*y = 6");
    RuleRow* b = rule("y + z = 5");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    set("z", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(a->status, ERR_TOO_MANY_GUESSES);
    EXPECT_EQ(b->status, ERR_TOO_MANY_GUESSES);
    EXPECT_EQ(a->residualNode, nullptr);
    EXPECT_EQ(last_node_of(a->compiled)->op, op_equation);
    EXPECT_EQ(iteration_count, -1);
    EXPECT_EQ(solve_pending, 1);
}

TEST_F(IterativeSolverTest, DependentGuessesAreADependencyError) {
    // Both rules see the guesses only through x + y: the Jacobian's columns
    // are equal and elimination leaves a zero pivot.
    circle = rule("x + y = 3");
    line = rule("2*(x + y) = 5");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(circle->status, ERR_DEPENDENCY);
    EXPECT_EQ(line->status, ERR_DEPENDENCY);
    EXPECT_EQ(last_rule_error, ERR_DEPENDENCY);
    EXPECT_EQ(type("x"), VALUE_GUESS);
    expect_equations_restored();
}

TEST_F(IterativeSolverTest, StepFromZeroIsCappedAtPlusTen) {
    // x + |x| = -100 from 0: the slope is 2, the step -50; a guess near zero
    // moves by +10 at most, whatever the step's sign.
    rule("x + ABS(x) = -100");
    set("x", 0, VALUE_GUESS);
    max_iterations = 1;
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(num("x"), 10);
}

TEST_F(IterativeSolverTest, LargeStepIsCappedAtTenTimesTheGuess) {
    rule("ABS(x) = 1000");
    set("x", 2, VALUE_GUESS);
    max_iterations = 1;
    EXPECT_EQ(solve(), 0);
    EXPECT_NEAR(num("x"), 22, 1e-9);  // 2 + 10 * 2 instead of 2 + 998
}

TEST_F(IterativeSolverTest, NoSolutionWithinTheLimitResetsEverything) {
    RuleRow* row = rule("ABS(x) = -5");
    set("x", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(max_seen, 10);
    EXPECT_EQ(row->status, RULE_UNSATISFIED);
    EXPECT_EQ(row->residualNode, nullptr);
    EXPECT_EQ(iteration_count, -1);
}

TEST_F(IterativeSolverTest, OtherFailureEndsTheSolution) {
    // Once the guesses are in, y = SQRT(x) fails for the negative x the
    // inconsistent rule cannot change.
    RuleRow* root = rule("y = SQRT(x)");
    rule("x = g - 5");
    set("g", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(root->status, ERR_SQRT);
    EXPECT_EQ(iteration_count, -1);
}

TEST_F(IterativeSolverTest, BreakStopsTheIteration) {
    circle_and_line();
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    break_at_poll(40);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(circle->status, RULE_UNSATISFIED);
    EXPECT_EQ(line->status, RULE_UNSATISFIED);
    EXPECT_EQ(iteration_count, -1);
    expect_equations_restored();
}

TEST_F(IterativeSolverTest, ProgressShowsIterationsAndConvergence) {
    static int calls;
    static int16_t hidden_at_second;
    calls = 0;
    hidden_at_second = -1;
    solver_redraw_hook = [](int all, int progress) {
        if (progress && !all && iteration_count == 2 && hidden_at_second < 0) hidden_at_second = convergence_hidden;
        ++calls;
    };
    circle_and_line();
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(hidden_at_second, 0);
    EXPECT_GT(calls, 3);
}

TEST_F(IterativeSolverTest, ComplexEquationGivesTwoResiduals) {
    // z^2 = 3 + 4i from z = 1 + i: both parts of the equation are residuals.
    RuleRow* row = rule("(3, 4) = (a, b)*(a, b)");
    set("a", 1, VALUE_GUESS);
    set("b", 1, VALUE_GUESS);
    EXPECT_EQ(solve(), 1);
    EXPECT_NEAR(num("a"), 2, 1e-6);
    EXPECT_NEAR(num("b"), 1, 1e-6);
    EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(row->residualNode, nullptr);
    EXPECT_EQ(last_node_of(row->compiled)->op, op_cequation);
}

TEST_F(IterativeSolverTest, SolveLinearPivotsAndSubstitutes) {
    double cells[] = {
        0, 2, 4,   // 2y = 4
        1, 1, 3,   // x + y = 3
    };
    SolverMatrix m{1, 2, cells};
    double s[2];
    clear_eval_error();
    ASSERT_EQ(solve_linear(&m, 2, s), 1);
    EXPECT_DOUBLE_EQ(s[0], 1);
    EXPECT_DOUBLE_EQ(s[1], 2);

    double singular[] = {1, 2, 1, 2, 4, 2, 3, 6, 3};
    SolverMatrix sm{2, 2, singular};
    EXPECT_EQ(solve_linear(&sm, 2, s), 0);
}

}  // namespace
