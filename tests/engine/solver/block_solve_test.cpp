// The solve by blocks on the rule sheet: loops and chains solved without
// guesses, guesses as starting values, a one-rule block the inverse routines
// cannot solve, ill-posed models named before any iteration, and a block
// that fails in the middle of a chain.
#include <algorithm>
#include <cmath>

#include "engine/rules/engine_fixture.h"
#include "engine/solver/block_newton.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/explanation.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solve_record.h"
#include "engine/solver/solver_settings.h"
#include "engine/solver/trust_region.h"

namespace {

// Every test turns block_solving on and TearDown turns it off again. The solve record is cleared,
// so last_solve and last_blocks describe only this test's solve.
class BlockSolveTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        solve_record_reset();
        block_solving = 1;
    }
    void TearDown() override {
        block_solving = 0;
        EngineTest::TearDown();
    }

    // Every rule's variables listed, as the sheets list them, then F9.
    int solve_by_blocks(std::initializer_list<const char*> names) {
        // The first pass creates and lists any name that has no variable or no value yet. The
        // second lists every name, as the sheets do before a solve.
        for (const char* name : names)
            if (!variable_find(intern_name_string(name)) || !var(name)->value) listed(name);
        for (const char* name : names) listed(name);
        // solve_command is the F9 path; its result is read back from last_solve, and 1 means
        // solved.
        solve_command();
        return last_solve.result;
    }

    // A line must match one explanation line exactly; lines() joins them all for the failure
    // message.
    static bool has_line(const std::string& line) {
        Explanation e = explain_last_solve(FACE_SCREEN);
        return std::find(e.lines.begin(), e.lines.end(), line) != e.lines.end();
    }

    static std::string lines() {
        std::string s;
        for (const auto& line : explain_last_solve(FACE_SCREEN).lines) s += line + "\n";
        return s;
    }
};

// The circle and the line share x and y, so they form one two-rule block: x = 4, y = 3 fits 16 + 9
// = 25 and 4 - 3 = 1. w = 3 is solved directly, and z = 4*3 + 3 = 15 follows as a one-rule block
// solved by inverse.
TEST_F(BlockSolveTest, SolvesALoopWithoutGuessesAndWhatFollowsIt) {
    RuleRow* circle = rule("x^2 + y^2 = 25");
    RuleRow* line = rule("x - y = 1");
    RuleRow* tail = rule("z = x*y + w");
    rule("w = 3");
    ASSERT_EQ(solve_by_blocks({"x", "y", "z", "w"}), 1);
    EXPECT_NEAR(num("x"), 4.0, 1e-9);
    EXPECT_NEAR(num("y"), 3.0, 1e-9);
    EXPECT_NEAR(num("z"), 15.0, 1e-9);
    for (const char* name : {"x", "y", "z", "w"}) EXPECT_EQ(type(name), VALUE_COMPUTED) << name;
    for (RuleRow* row : {circle, line, tail}) EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(last_solve.outcome, OUTCOME_SOLVED);
    ASSERT_EQ(last_blocks.blocks.size(), 2u);
    // Block slots are rule-sheet slots: 0 and 1 are the circle and the line.
    EXPECT_EQ(last_blocks.blocks[0].slots, (std::vector<int>{0, 1}));
    EXPECT_EQ(last_blocks.blocks[1].method, BLOCK_INVERSE);
    EXPECT_TRUE(has_line("Solved: 1 rule directly, 3 rules by blocks (2 blocks, the largest of 2 rules; 1 iterated)."))
        << lines();
}

TEST_F(BlockSolveTest, AGuessIsWhereTheBlockStarts) {
    rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    set("x", -2, VALUE_GUESS);
    set("y", -5, VALUE_GUESS);
    // Starting from the guesses (-2, -5), the block reaches the other crossing: (-3)^2 + (-4)^2 =
    // 25 and -3 - (-4) = 1. The guesses are replaced by computed values.
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_NEAR(num("x"), -3.0, 1e-9);
    EXPECT_NEAR(num("y"), -4.0, 1e-9);
    EXPECT_EQ(type("x"), VALUE_COMPUTED);
}

TEST_F(BlockSolveTest, OneRuleTheInverseCannotSolveGoesByNewton) {
    rule("a = 2");
    // With a = 2 the rule is x + e^x = 10. It has no inverse form for x, so slot 1 is a one-rule
    // block solved by Newton, and y follows from its x.
    RuleRow* hard = rule("x + EXP(x) = a*5");
    rule("y = 2*x");
    ASSERT_EQ(solve_by_blocks({"a", "x", "y"}), 1);
    EXPECT_NEAR(num("x"), 2.0705799049803026, 1e-9);
    EXPECT_NEAR(num("y"), 2 * 2.0705799049803026, 1e-9);
    EXPECT_EQ(hard->status, RULE_SATISFIED);
    ASSERT_GE(last_blocks.blocks.size(), 1u);
    EXPECT_EQ(last_blocks.blocks[0].method, BLOCK_NEWTON);
    EXPECT_EQ(last_blocks.blocks[0].slots, (std::vector<int>{1}));
}

TEST_F(BlockSolveTest, OverDeterminedIsNamedAndNothingIterates) {
    // Three rules hold only x and y, one more than two unknowns need. The model is named ill-posed
    // and no block runs, even though x = 2, y = 1 would satisfy all three.
    RuleRow* r1 = rule("x + y = 3");
    rule("x - y = 1");
    rule("x*y = 2");
    rule("z = x + 1");
    set("x", 7, VALUE_GUESS);
    EXPECT_EQ(solve_by_blocks({"x", "y", "z"}), 0);
    EXPECT_EQ(last_solve.outcome, OUTCOME_RULES_FAILED);
    EXPECT_EQ(r1->status, RULE_UNSATISFIED);
    EXPECT_TRUE(last_blocks.blocks.empty());
    EXPECT_TRUE(has_line("The model is ill-posed: nothing was iterated.")) << lines();
    EXPECT_TRUE(has_line("Rules 1, 2 and 3 determine x and y three times: one of them is redundant or contradicts the "
                         "others."))
        << lines();
    // The user's guess is kept as it was.
    EXPECT_EQ(type("x"), VALUE_GUESS);
    EXPECT_EQ(num("x"), 7.0);
    EXPECT_FALSE(value_known(var("y")->value));
}

TEST_F(BlockSolveTest, UnderDeterminedNamesWhatToGive) {
    // c = 2 comes from rule 2. Rules 1 and 3 then hold a, b, d and e, four unknowns with two
    // equations, so the explanation asks for two more values.
    rule("a + b = c");
    rule("c = 2");
    rule("d*e = a");
    EXPECT_EQ(solve_by_blocks({"a", "b", "c", "d", "e"}), 0);
    EXPECT_TRUE(has_line("Rules 1 and 3 hold a, b, d and e, two unknowns more than they can determine: give two of "
                         "a, b, d, e values."))
        << lines();
    Explanation batch = explain_last_solve(FACE_BATCH);
    // The batch face ends with the command-line form of giving a value.
    EXPECT_NE(batch.lines.back().find("(--set NAME=VALUE)"), std::string::npos);
}

TEST_F(BlockSolveTest, AFailingBlockStopsTheChainAndEarlierBlocksKeepTheirValues) {
    // a = 2, b = 3, then p + q = 3 and p - q = 1 give p = 2, q = 1. Next, x*x + 2 = 0 has no real
    // root, so that block fails and the block after it is never tried.
    rule("a = 2");
    rule("b = a + 1");
    RuleRow* sum = rule("p + q = b");
    RuleRow* diff = rule("p - q = 1");
    RuleRow* none = rule("x*x + p = 0");  // no real root
    RuleRow* later = rule("y = x + q");
    EXPECT_EQ(solve_by_blocks({"a", "b", "p", "q", "x", "y"}), 0);
    EXPECT_NEAR(num("p"), 2.0, 1e-9);
    EXPECT_NEAR(num("q"), 1.0, 1e-9);
    EXPECT_EQ(type("p"), VALUE_COMPUTED);
    EXPECT_EQ(sum->status, RULE_SATISFIED);
    EXPECT_EQ(diff->status, RULE_SATISFIED);
    EXPECT_FALSE(value_known(var("x")->value));
    EXPECT_FALSE(value_known(var("y")->value));
    EXPECT_EQ(none->status, RULE_UNSATISFIED);
    EXPECT_EQ(later->status, RULE_UNSATISFIED);
    EXPECT_EQ(last_blocks.failed, 1);
    EXPECT_EQ(last_blocks.blocks.size(), 2u);  // the failing block is the last reported
    const BlockEntry& failed = last_blocks.blocks[1];
    EXPECT_EQ(failed.slots, (std::vector<int>{4}));
    EXPECT_GT(failed.iterations, 0);
    EXPECT_NEAR(failed.residual, 2.0, 1e-3);  // the least |x^2 + 2| is at x = 0
    EXPECT_TRUE(has_line("Block 2 of the solve by blocks failed: no convergence.")) << lines();
    EXPECT_TRUE(has_line("The block before it kept its values.")) << lines();
    EXPECT_EQ(last_solve.outcome, OUTCOME_RULES_FAILED);
}

// Both conditions test x1, an unknown, so no block structure can be fixed. The conditions are
// reported by slot (0 and 1), and the whole model is iterated instead.
TEST_F(BlockSolveTest, RulesThatSwitchWithTheUnknownsAreIteratedWhole) {
    // The helical valley: which rule gives t depends on the sign of x1.
    rule("IF x1 > 0 THEN t = ATAN(x2/x1)/(2*PI())");
    rule("IF x1 < 0 THEN t = ATAN(x2/x1)/(2*PI()) + 0.5");
    rule("10*(x3 - 10*t) = 0");
    rule("10*(SQRT(x1^2 + x2^2) - 1) = 0");
    rule("x3 = 0");
    set("x1", -1, VALUE_GUESS);
    set("x2", 0, VALUE_GUESS);
    ASSERT_EQ(solve_by_blocks({"x1", "x2", "x3", "t"}), 1);
    // x3 = 0 forces t = 0 through rule 3, and the circle rule forces x1^2 + x2^2 = 1, so the
    // answer is x1 = 1, x2 = 0.
    EXPECT_NEAR(num("x1"), 1.0, 1e-5);
    EXPECT_NEAR(num("x2"), 0.0, 1e-5);
    EXPECT_EQ(last_blocks.conditions, (std::vector<int>{0, 1}));
    EXPECT_TRUE(has_line("The IF conditions of rules 1 and 2 depend on unknowns: the whole model was iterated "
                         "(robust iteration), not by blocks."))
        << lines();
    EXPECT_EQ(robust_iteration, 0);  // the setting itself is left as it was
}

TEST_F(BlockSolveTest, ATableKeepsTheStructureAndStartsFromTheRowBefore) {
    rule("x^2 + y^2 = r^2");
    rule("x - y = d");
    set("r", 5);
    set("d", 1);
    listed("x");
    listed("y");
    // Between begin and end the block structure is kept from one solve to the next, and each solve
    // starts from the previous row's answer.
    block_reuse_begin();
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_EQ(last_blocks.reused, 0);
    int first = last_blocks.blocks.at(0).iterations;
    EXPECT_GT(first, 2);
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);  // the same row again: it starts at its answer
    EXPECT_EQ(last_blocks.reused, 1);
    EXPECT_LE(last_blocks.blocks.at(0).iterations, 1);
    set("d", 1.1);
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_EQ(last_blocks.reused, 1);
    EXPECT_LT(last_blocks.blocks.at(0).iterations, first);
    EXPECT_NEAR(num("x") - num("y"), 1.1, 1e-9);
    // Other givens: the structure is found again.
    reset_all_values();
    var("y")->value->number = 3;
    var("y")->value->type = VALUE_INPUT;
    var("d")->value->type = VALUE_UNKNOWN;
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_EQ(last_blocks.reused, 0);
    block_reuse_end();
    // Outside a table nothing is kept.
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_EQ(last_blocks.reused, 0);
}

TEST_F(BlockSolveTest, TheBreakKeyLeavesNothingFoundAndEveryRuleReset) {
    RuleRow* first = rule("p + q = 3");
    rule("p - q = 1");
    RuleRow* loop = rule("x*x + y = 7 + p");
    rule("x - y = 1");
    set("x", 2, VALUE_GUESS);
    // Block 0 and the first block go through; the break comes in the second.
    for (int polls = 1; polls < 400; polls += 7) {
        SCOPED_TRACE(polls);
        break_at_poll(polls);
        solve_by_blocks({"p", "q", "x", "y"});
        // The break state is cleared before the checks, so the next round starts with no pending
        // break.
        take_break();
        break_after_polls(0);
        if (last_solve.result == 1) break;  // past the last poll
        EXPECT_EQ(last_rule_error, ERR_ABORTED);
        for (const char* name : {"p", "q", "y"}) EXPECT_FALSE(value_known(var(name)->value)) << name;
        EXPECT_EQ(type("x"), VALUE_GUESS);  // the user's guess is given back
        EXPECT_EQ(num("x"), 2.0);
        EXPECT_EQ(first->status, RULE_UNSATISFIED);
        EXPECT_EQ(loop->status, RULE_UNSATISFIED);
    }
    // The loop must reach a run where the break never comes, within 400 polls.
    EXPECT_EQ(last_solve.result, 1);
}

TEST_F(BlockSolveTest, ASingularStartGoesToTheTrustRegion) {
    // From 1, 1 the Jacobian [[2, 2], [1, 1]] is singular: Newton cannot
    // step, the trust region can.
    rule("x^2 + y^2 = 4");
    rule("x*y = 1");
    ASSERT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_NEAR(num("x") * num("y"), 1.0, 1e-9);
    EXPECT_NEAR(num("x") * num("x") + num("y") * num("y"), 4.0, 1e-9);
    ASSERT_EQ(last_blocks.blocks.size(), 1u);
    EXPECT_EQ(last_blocks.blocks[0].method, BLOCK_TRUST_REGION);
    EXPECT_LT(last_blocks.blocks[0].residual, 1e-7);
}

TEST_F(BlockSolveTest, ARuleOutsideTheBlocksIsCheckedWithTheValuesFound) {
    // A complex equation is no block's rule, yet it must hold at the answer
    // the blocks find (x = 4, y = 3): (4 + 3i)^2 is 7 + 24i, not 7 + 25i.
    rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    RuleRow* complex = rule("(x, y) * (x, y) = (7, 25)");
    EXPECT_EQ(solve_by_blocks({"x", "y"}), 0);
    // The complex rule's status holds the error code ERR_INCONSISTENT, not a RULE_ status.
    EXPECT_EQ(complex->status, ERR_INCONSISTENT);
    EXPECT_EQ(last_solve.outcome, OUTCOME_RULES_FAILED);
    // Where it holds, the solve is complete.
    SetUp();
    rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    complex = rule("(x, y) * (x, y) = (7, 24)");
    EXPECT_EQ(solve_by_blocks({"x", "y"}), 1);
    EXPECT_EQ(complex->status, RULE_SATISFIED);
    EXPECT_EQ(last_solve.outcome, OUTCOME_SOLVED);
}

// ---- The method on its own ----

// Broyden's tridiagonal function: (3 - 2 x_i) x_i - x_(i-1) - 2 x_(i+1) + 1.
class Broyden : public BlockEquations {
public:
    // Builds the column pattern: column j has rows j-1 to j+1, cut to the range. start_[j] to
    // start_[j+1] indexes rows_, so n = 10 gives 3*10 - 2 = 28 entries.
    explicit Broyden(int n) : x_(static_cast<size_t>(n), 0.0) {
        start_.push_back(0);
        for (int j = 0; j < n; ++j) {
            for (int i = std::max(0, j - 1); i <= std::min(n - 1, j + 1); ++i) rows_.push_back(i);
            start_.push_back(static_cast<int>(rows_.size()));
        }
    }
    int size() const override { return static_cast<int>(x_.size()); }
    void set(int j, double x) override { x_[static_cast<size_t>(j)] = x; }
    // at() gives 0 outside 0..n-1, so the end equations drop their missing neighbour. Every
    // residual can be evaluated, so it always returns true.
    bool residual(int i, double* f) override {
        auto at = [this](int k) { return k < 0 || k >= size() ? 0.0 : x_[static_cast<size_t>(k)]; };
        *f = (3 - 2 * at(i)) * at(i) - at(i - 1) - 2 * at(i + 1) + 1;
        return true;
    }
    const std::vector<int>& column_start() const override { return start_; }
    const std::vector<int>& column_rows() const override { return rows_; }
    // Public so the test can check that the last values set are the answer returned.
    std::vector<double> x_;

private:
    std::vector<int> start_, rows_;
};

TEST(BlockNewton, DenseAndSparseGiveTheSameRootOfBroydensTridiagonalFunction) {
    // The expected method follows DENSE_LIMIT, so each size is checked against the dense or sparse
    // path its size selects. Both start from -1.
    for (int n : {10, 500}) {
        SCOPED_TRACE(n);
        Broyden f(n);
        std::vector<double> x(static_cast<size_t>(n), -1.0);
        BlockOutcome out = solve_block(f, x, nullptr);
        EXPECT_EQ(out.failure, BLOCK_OK);
        EXPECT_EQ(out.method, n > DENSE_LIMIT ? BLOCK_SPARSE_NEWTON : BLOCK_NEWTON);
        EXPECT_LT(out.residual, 1e-10);
        EXPECT_LT(out.iterations, 10);
        // Each residual is worked out again from the values the solver last set.
        for (int i = 0; i < n; ++i) {
            double r = 0.0;
            f.residual(i, &r);
            EXPECT_LT(std::fabs(r), 1e-10);
        }
        // The solver's last set() calls leave exactly its answer in f, so the residuals just
        // checked belong to x.
        EXPECT_EQ(f.x_, x);  // the answer is what the equations hold
    }
}

}  // namespace
