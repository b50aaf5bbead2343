// A result that says it is right must be right: a rule whose check meets an
// indeterminate form (0/0 at the values given) stays unsatisfied, a guess
// that no rule determines is reported as kept rather than found, and the
// robust iteration backs plain Newton up instead of replacing it.
#include "engine/rules/engine_fixture.h"
#include "engine/solver/explanation.h"
#include "engine/solver/indeterminate.h"
#include "engine/solver/solve_record.h"
#include "engine/solver/trust_region.h"
#include "engine/system/memory.h"

namespace {

class HonestResultTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        solve_record_reset();
    }

    static int recorded_solve() {
        solve_record_begin();
        int result = solve();
        solve_record_end(result);
        return result;
    }

    static bool has_line(const Explanation& e, const std::string& line) {
        return std::find(e.lines.begin(), e.lines.end(), line) != e.lines.end();
    }

    static std::string all_lines(const Explanation& e) {
        std::string s;
        for (const auto& line : e.lines) s += line + "\n";
        return s;
    }

    // The loan of the samples: rules 1 to 3.
    RuleRow* loan() {
        rule("n = 12 * years");
        rule("i = rate / 1200");
        RuleRow* payment = rule("payment = principal * i / (1 - (1 + i)^(-n))");
        set("principal", 200000);
        set("years", 30);
        return payment;
    }

    static void first_guess(const char* name, double value) {
        listed(name)->firstGuess = static_cast<double*>(alloc_zeroed(sizeof(double)));
        *var(name)->firstGuess = value;
    }
};

TEST_F(HonestResultTest, ZeroOverZeroInACheckIsNotAgreement) {
    RuleRow* payment = loan();
    set("rate", 0);
    set("payment", 1500);
    EXPECT_EQ(recorded_solve(), 1);  // the solve ran to its end ("OK")...
    EXPECT_EQ(payment->status, RULE_UNSATISFIED);  // ...but the rule shows "*"
    EXPECT_EQ(indeterminate_code_of(payment), ERR_QUIET_DIVISION);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_INCOMPLETE);
    EXPECT_TRUE(last_solve_needs_explaining());  // "Press F8 for why"
    EXPECT_TRUE(has_line(e, "Rule 3: 0/0 at i = 0; the rule cannot be checked there.")) << all_lines(e);
}

TEST_F(HonestResultTest, TheSameRuleAtARealRateIsSatisfied) {
    RuleRow* payment = loan();
    set("rate", 6);
    set("payment", 1199.101050305514);
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_EQ(payment->status, RULE_SATISFIED);
    EXPECT_EQ(explain_last_solve().outcome, OUTCOME_SOLVED);
    // A payment that does not fit is inconsistent, as before.
    set("payment", 1500);
    EXPECT_EQ(recorded_solve(), 0);
    EXPECT_EQ(payment->status, ERR_INCONSISTENT);
}

TEST_F(HonestResultTest, IndeterminateFormsInEveryKindOfCheck) {
    const struct {
        const char* rule;
        std::vector<std::pair<const char*, double>> inputs;
        int code;
    } cases[] = {
        {"y = x/z", {{"y", 5}, {"x", 0}, {"z", 0}}, ERR_QUIET_DIVISION},  // all known: the check itself
        {"y = x^z", {{"y", 7}, {"x", 0}, {"z", 0}}, ERR_QUIET_POWER},
        {"y = ATAN2(x, z)", {{"y", 1}, {"x", 0}, {"z", 0}}, ERR_QUIET_ANGLE},  // a check routine
        {"y = ATAN2D(x, z)", {{"y", 1}, {"x", 0}, {"z", 0}}, ERR_QUIET_ANGLE},
    };
    for (const auto& c : cases) {
        SetUp();
        RuleRow* row = rule(c.rule);
        for (const auto& [name, value] : c.inputs) set(name, value);
        EXPECT_EQ(solve(), 1) << c.rule;
        EXPECT_EQ(row->status, RULE_UNSATISFIED) << c.rule;
        EXPECT_EQ(indeterminate_code_of(row), c.code) << c.rule;
    }
}

TEST_F(HonestResultTest, SolvingForAnUnknownStillLeavesItUnknown) {
    // 0 = a*0: any a fits; the rule is done and a stays unknown, as before.
    RuleRow* row = rule("y = a*b");
    set("y", 0);
    set("b", 0);
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_SATISFIED);
    EXPECT_EQ(type("a"), VALUE_UNKNOWN);
    // Given a value by another rule, a is checked: 3*0 = 0 agrees.
    rule("a = 3");
    EXPECT_EQ(solve(), 1);
    EXPECT_EQ(row->status, RULE_SATISFIED);
}

TEST_F(HonestResultTest, AValueGivenLaterByAnotherRuleIsCheckedToo) {
    // z = x/w computes nothing at 0/0; the second rule then gives z a value
    // that the first rule cannot confirm.
    RuleRow* first = rule("z = x/w");
    RuleRow* second = rule("z = 4");
    set("x", 0);
    set("w", 0);
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_EQ(second->status, RULE_SATISFIED);
    EXPECT_EQ(first->status, RULE_UNSATISFIED);
    EXPECT_EQ(explain_last_solve().outcome, OUTCOME_INCOMPLETE);
}

TEST_F(HonestResultTest, AGuessNoRuleDeterminesIsKeptNotFound) {
    loan();
    first_guess("rate", 5);
    listed("payment");
    EXPECT_EQ(recorded_solve(), 1);  // the screen still says "OK"
    EXPECT_EQ(num("rate"), 5);
    EXPECT_EQ(type("rate"), VALUE_COMPUTED);
    EXPECT_EQ(guess_origin(var("rate")->value), GUESS_KEPT);
    Explanation e = explain_last_solve();
    EXPECT_EQ(e.outcome, OUTCOME_INCOMPLETE);
    EXPECT_EQ(e.lines[0], "Incomplete: a guess that no rule determines is not an answer.");
    // The values that moved with rate, in the variable sheet's order.
    EXPECT_EQ(e.lines[1], "rate kept its first guess 5: no rule determines it; give one of rate, i, "
                          "payment a value.")
        << all_lines(e);
    EXPECT_EQ(explain_last_solve(FACE_BATCH).lines[1],
              "rate kept its first guess 5: no rule determines it; give one of rate, i, payment a value "
              "(--set NAME=VALUE).");
}

TEST_F(HonestResultTest, AGuessTheRulesDetermineIsFound) {
    // With the payment given, the rate is determined: iterated, not kept.
    loan();
    first_guess("rate", 5);
    set("payment", 1199.101050305514);
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_NEAR(num("rate"), 6, 1e-6);
    EXPECT_EQ(guess_origin(var("rate")->value), GUESS_ITERATED);
    EXPECT_EQ(explain_last_solve().outcome, OUTCOME_SOLVED);
    // A guess that sits exactly on the answer is found as well.
    SetUp();
    rule("x^2 = 16");
    set("x", 4, VALUE_GUESS);
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_NE(guess_origin(var("x")->value), GUESS_KEPT);
    EXPECT_EQ(explain_last_solve().outcome, OUTCOME_SOLVED);
}

TEST_F(HonestResultTest, RobustIterationBacksNewtonUp) {
    // The circle and the parabola from x = 0.001: plain Newton solves it, so
    // the robust setting must too, with the same answer.
    double plain_x = 0;
    for (int robust : {0, 1}) {
        SetUp();
        rule("x^2 + y^2 = 25");
        rule("y = x^2 - 3");
        set("x", 0.001, VALUE_GUESS);
        robust_iteration = static_cast<int16_t>(robust);
        EXPECT_EQ(recorded_solve(), 1) << robust;
        EXPECT_NEAR(num("x") * num("x") + num("y") * num("y"), 25, 1e-4) << robust;
        if (robust) {
            EXPECT_EQ(num("x"), plain_x);
        } else {
            plain_x = num("x");
        }
        EXPECT_EQ(last_iteration.robustRan, 0);
    }
}

TEST_F(HonestResultTest, RobustIterationStartsAgainFromTheOriginalGuesses) {
    // Powell's badly scaled system from (0, 1): Newton stops at its limit,
    // then the trust-region method starts from (0, 1) and solves it.
    rule("10000*x1*x2 - 1 = 0");
    rule("EXP(-x1) + EXP(-x2) - 1.0001 = 0");
    set("x1", 0, VALUE_GUESS);
    set("x2", 1, VALUE_GUESS);
    robust_iteration = 1;
    EXPECT_EQ(recorded_solve(), 1);
    EXPECT_EQ(last_iteration.robustRan, 1);
    EXPECT_NEAR(num("x1"), 1.098159329699759e-5, 1e-10);
    EXPECT_NEAR(num("x2"), 9.106146739866881, 1e-5);
    EXPECT_EQ(iteration_limit_reached, 0);
}

}  // namespace
