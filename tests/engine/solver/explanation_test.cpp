// The explanation of the last solve, built from what the solve left: an
// under-determined loan, an over-determined model, a rule that fails, an
// iteration stopped at its limit, success, a changed model, and that
// explaining changes nothing.
#include "engine/rules/engine_fixture.h"
#include "engine/solver/explanation.h"
#include "engine/solver/solve_record.h"

namespace {

// Fixture for explanations: SetUp also clears the solve record, and recorded_solve wraps solve in
// solve_record_begin and solve_record_end the way the solve command does, so explain_last_solve
// has a recorded solve to read.
class ExplanationTest : public EngineTest {
public:
    // A public member, so that the capture-free change lambdas below, handed only the test object,
    // can add a rule.
    RuleRow* add_rule(const char* text) { return rule(text); }

protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each SetUp, including those called inside a test's loop, starts from no recorded solve.
        solve_record_reset();
    }

    // A solve as the solve command records it.
    static int recorded_solve() {
        solve_record_begin();
        int result = solve();
        solve_record_end(result);
        return result;
    }

    static std::string all_lines(const Explanation& e) {
        std::string s;
        for (const auto& line : e.lines) s += line + "\n";
        return s;
    }

    // Lines are matched whole and exactly.
    static bool has_line(const Explanation& e, const std::string& line) {
        return std::find(e.lines.begin(), e.lines.end(), line) != e.lines.end();
    }

    // A loan: the monthly payment from the principal, the monthly rate and
    // the months; the monthly rate from the yearly one.
    void loan() {
        // With pmt and pv given, this leaves i, rate and n unknown; each test decides about n.
        rule("pmt = pv*i/(1 - (1 + i)^-n)");
        rule("i = rate/12");
        set("pmt", 500);
        set("pv", 20000);
    }
};

TEST_F(ExplanationTest, NothingSolvedYet) {
    rule("y = 3*x");
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_NOT_SOLVED);
    EXPECT_FALSE(e.stale);
    EXPECT_EQ(all_lines(e), "The model has not been solved yet.\nPress F9 to solve it; F8 then explains the result.\n");
    EXPECT_FALSE(last_solve_needs_explaining());
}

TEST_F(ExplanationTest, LoanWithoutAGuessNamesTheRateAndAsksForAGuess) {
    // With n given, i and rate remain unknown, and only the explanation shows that the model is
    // incomplete.
    loan();
    set("n", 48);
    EXPECT_EQ(recorded_solve(), 1);  // "OK", yet nothing was found
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_INCOMPLETE);
    EXPECT_STREQ(outcome_name(e.outcome), "incomplete");
    EXPECT_FALSE(e.stale);
    EXPECT_EQ(all_lines(e),
              "Incomplete: the rules could not find every value.\n"
              "Still unknown: i, rate.\n"
              "The unsatisfied rules:\n"
              "Rule 1: pmt = pv*i/(1 - (1 + i)^-n)\n"
              "  * Unsatisfied; unknown: i\n"
              "Rule 2: i = rate/12\n"
              "  * Unsatisfied; unknown: i, rate\n"
              "2 unknowns in 2 unsatisfied rules: give one of i, rate a guess.\n"
              "A guess is G in the Status column with a value in Input, or a First Guess on the "
              "variable's subsheet (>).\n");
    EXPECT_TRUE(last_solve_needs_explaining());
}

TEST_F(ExplanationTest, AdviceFollowsTheCountOfUnknownsAndRules) {
    // The advice depends on the case: the loan without n has 3 unknowns in 2 rules and asks for
    // one value; one rule over four unknowns asks for three; ABS, which has no inverse, leaves one
    // unknown in one rule and asks only for a guess.
    struct Case {
        const char* rules[2];
        const char* inputs;  // names given the value 2
        const char* advice;
    } cases[] = {
        {{"pmt = pv*i/(1 - (1 + i)^-n)", "i = rate/12"}, "pmt pv",
         "3 unknowns in 2 unsatisfied rules: give one of i, n, rate a value, or a guess."},
        {{"a + b + c + d = 10", nullptr}, "", "4 unknowns in 1 unsatisfied rule: give three of a, b, c, d values, or guesses."},
        {{"x = ABS(y)", nullptr}, "x", "1 unknown in 1 unsatisfied rule: give y a guess."},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.advice);
        for (const char* text : c.rules)
            if (text) rule(text);
        std::string inputs = c.inputs;
        // Splits the space-separated names and gives each the value 2; an empty list sets nothing.
        for (std::size_t start = 0; start < inputs.size();) {
            std::size_t end = inputs.find(' ', start);
            if (end == std::string::npos) end = inputs.size();
            set(inputs.substr(start, end - start).c_str(), 2);
            start = end + 1;
        }
        EXPECT_EQ(recorded_solve(), 1);
        Explanation e = explain_last_solve();
        EXPECT_EQ(e.outcome, OUTCOME_INCOMPLETE);
        EXPECT_TRUE(has_line(e, c.advice)) << all_lines(e);
    }
}

TEST_F(ExplanationTest, OverdeterminedModelNamesTheInconsistentRuleAndItsValues) {
    // With x = 3 the first rule gives y = 6 and the second wants y = 4, so rule 2 is named as
    // inconsistent.
    rule("y = 2*x");
    rule("y = x + 1");
    set("x", 3);
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_RULES_FAILED);
    EXPECT_STREQ(outcome_name(e.outcome), "failed");
    EXPECT_EQ(all_lines(e),
              "Rule 2 failed: > Inconsistent\n"
              "  y = x + 1\n"
              "y, x are overdefined: the inputs and rules give values that disagree. Give one input "
              "fewer, or correct the values.\n");
    EXPECT_TRUE(last_solve_needs_explaining());
}

TEST_F(ExplanationTest, FailingRuleShowsItsNumberTextAndStatus) {
    rule("z = 1");
    rule("y = 1/x");
    set("x", 0);
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_RULES_FAILED);
    ASSERT_GE(e.lines.size(), 3u);
    // Rule numbers in the text count from 1: the second rule is Rule 2.
    EXPECT_EQ(e.lines[0], "Rule 2 failed: > Division by zero");
    EXPECT_EQ(e.lines[1], "  y = 1/x");
    EXPECT_EQ(e.lines[2], "The rule cannot be computed with these values: check x.");
}

TEST_F(ExplanationTest, TooManyGuessesCountsThem) {
    // Three guesses against two rules: the solve fails, and the explanation counts both.
    rule("x + y + z = 6");
    rule("x - y = 1");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    set("z", 1, VALUE_GUESS);
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_RULES_FAILED);
    EXPECT_TRUE(has_line(e, "Rule 1 failed: > Iteration: Too many guesses")) << all_lines(e);
    EXPECT_TRUE(has_line(e, "3 guesses but only 2 rules to iterate: give fewer guesses.")) << all_lines(e);
}

TEST_F(ExplanationTest, ABreakSaysSoAndAsksForASolveAgain) {
    rule("y = 3*x");
    set("x", 2);
    break_at_poll(1);
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_RULES_FAILED);
    EXPECT_EQ(all_lines(e), "The solve was stopped with the break key; nothing was computed.\nPress F9 to solve again.\n");
}

TEST_F(ExplanationTest, IterationLimitShowsTheLastResiduals) {
    rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    // A single iteration from the guesses (1, 1) cannot satisfy both rules, so the limit is
    // reached.
    max_iterations = 1;
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_ITERATION_LIMIT);
    EXPECT_STREQ(outcome_name(e.outcome), "iteration limit");
    // The residuals at (1, 1), where the one step began: 1 + 1 - 25 and 1 - 1 - 1.
    EXPECT_EQ(all_lines(e),
              "The iteration stopped at its limit of 1 iteration without converging.\n"
              "Last residuals (left side minus right side):\n"
              "Rule 1: x^2 + y^2 = 25\n"
              "  residual -23\n"
              "Rule 2: x - y = 1\n"
              "  residual -1\n"
              "Give the guesses values nearer a solution, or check that the rules have one.\n"
              "Or turn on the robust iteration: the line R: Y in ZAVRIN.CFG, then start again.\n");
    // In batch mode the advice names the option.
    EXPECT_EQ(explain_last_solve(FACE_BATCH).lines.back(),
              "Or try the robust iteration: --robust, or the line R: Y in ZAVRIN.CFG.");
}

TEST_F(ExplanationTest, IterationThatNeverConvergesUsesTheWholeLimit) {
    // x*x + 1 = 0 has no real root, so the iteration runs to the default limit, 10 as the first
    // line shows.
    rule("x*x + 1 = 0");
    set("x", 1, VALUE_GUESS);
    EXPECT_EQ(recorded_solve(), 0);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_ITERATION_LIMIT);
    // Six lines: the limit, the residual heading, the rule, its residual and two lines of advice;
    // only the residual's prefix is checked, not its value.
    ASSERT_EQ(e.lines.size(), 6u) << all_lines(e);
    EXPECT_EQ(e.lines[0], "The iteration stopped at its limit of 10 iterations without converging.");
    EXPECT_EQ(e.lines[2], "Rule 1: x*x + 1 = 0");
    EXPECT_EQ(e.lines[3].rfind("  residual ", 0), 0u);
}

TEST_F(ExplanationTest, SuccessCountsRulesSolvedDirectlyAndByIteration) {
    rule("y = 3*x");
    set("x", 2);
    EXPECT_EQ(recorded_solve(), 1);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_SOLVED);
    EXPECT_EQ(all_lines(e), "Solved: 1 rule directly, 0 by iteration.\n");
    EXPECT_FALSE(last_solve_needs_explaining());

    SetUp();
    rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    // Of the three rules only z = x + y needs no guess, which matches the count of 1 direct and 2
    // by iteration.
    rule("z = x + y");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    EXPECT_EQ(recorded_solve(), 1);
    e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_SOLVED);
    EXPECT_EQ(all_lines(e), "Solved: 1 rule directly, 2 by iteration (7 iterations).\n");
}

TEST_F(ExplanationTest, AModelWithoutRulesIsSolved) {
    // With no rules at all, a recorded solve still succeeds.
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_EQ(all_lines(explain_last_solve()), "Solved: the model has no rules to solve.\n");
}

TEST_F(ExplanationTest, AChangedModelAsksForF9First) {
    const std::string changed = "The model has changed since the last solve.\nPress F9 first; F8 then explains that solve.\n";
    // After a success, the status line's "F9" tells.
    rule("y = 3*x");
    set("x", 2);
    recorded_solve();
    // Setting solve_pending marks the model as changed since the recorded solve; the explanation
    // then only asks for F9, while outcome still tells how that solve ended.
    solve_pending = 1;
    Explanation e = explain_last_solve();
    EXPECT_TRUE(e.stale);
    EXPECT_EQ(e.outcome, OUTCOME_SOLVED);
    EXPECT_EQ(all_lines(e), changed);

    // After a failure "F9" stays; a new input, a new rule, a cancelled
    // rule, a unit or a first guess still shows.
    struct Change {
        const char* what;
        void (*apply)(ExplanationTest*);
    } changes[] = {
        {"input", [](ExplanationTest*) { set("x", 4); }},
        {"rule", [](ExplanationTest* t) { t->add_rule("w = 1"); }},
        {"status", [](ExplanationTest*) { static_cast<RuleRow*>(sheet_get_row(rule_sheet, 0))->status = RULE_COMMENT; }},
        {"unit", [](ExplanationTest*) { var("x")->displayUnit = intern_name_string("m"); }},
        {"first guess", [](ExplanationTest*) { *var("x")->firstGuess = 7; }},
    };
    // Each change gets the test object, for the one that adds a rule; the others call set, var and
    // sheet_get_row directly.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        SetUp();
        rule("y = 2*x");
        rule("y = x + 1");
        set("x", 3);
        // x, an input, also carries a first guess (unused while x is known),
        // so that a new guess changes a value and nothing else.
        var("x")->firstGuess = static_cast<double*>(alloc_zeroed(sizeof(double)));
        *var("x")->firstGuess = 1;
        EXPECT_EQ(recorded_solve(), 0);
        // Right after the recorded solve the explanation is not stale; each change must make it
        // so.
        EXPECT_FALSE(explain_last_solve().stale);
        change.apply(this);
        e = explain_last_solve();
        EXPECT_TRUE(e.stale);
        EXPECT_EQ(e.outcome, OUTCOME_RULES_FAILED);
        EXPECT_EQ(all_lines(e), changed);
        // A stale explanation does not ask to be explained.
        EXPECT_FALSE(last_solve_needs_explaining());
    }
}

TEST_F(ExplanationTest, ExplainingChangesNothing) {
    loan();
    set("n", 48);
    recorded_solve();
    // The fingerprint, the free heap blocks and solve_pending are taken after the solve but before
    // explaining, so any change they show comes from explain_last_solve.
    uint64_t before = model_fingerprint();
    std::size_t free_blocks = heap_free_blocks();
    int16_t pending = solve_pending;
    Explanation first = explain_last_solve();
    Explanation second = explain_last_solve();
    // Two explanations in a row must give the same lines.
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(model_fingerprint(), before);
    EXPECT_EQ(heap_free_blocks(), free_blocks);
    EXPECT_EQ(solve_pending, pending);
    EXPECT_EQ(iteration_count, -1);
}

}  // namespace
