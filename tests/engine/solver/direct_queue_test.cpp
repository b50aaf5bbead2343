// The direct solver's queue: a solve that visits only the rules a change may
// set going ends exactly as full passes over every rule do (same result,
// pass count, statuses, values, error), on many small random models and on
// long chains in either order.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/rules/engine_fixture.h"
#include "engine/solver/indeterminate.h"

namespace {

// Fixture whose static helpers let a test solve one model twice: full_passes sweeps every rule
// until a pass changes nothing, and outcome turns what that solve left into text; the test then
// runs direct_solve on the same model and compares the two texts.
class DirectQueueTest : public EngineTest {
protected:
    // The solver as it was: every rule in every pass.
    static int full_passes(int* passes) {
        int last = sheet_recount(rule_sheet);
        clear_eval_error();
        reset_rules();
        int result = 1;
        *passes = 0;
        // The loop runs until a pass makes no progress or a rule errs, and the pass that finds
        // nothing new is counted too: a chain written in solve order takes 2 passes, one that
        // computes everything and one that confirms it.
        for (bool progress = true; progress && result;) {
            progress = false;
            ++*passes;
            for (int i = 0; i <= last; ++i) {
                auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
                // A rule that propagated nothing is skipped without an error check; the first rule
                // that changed something and carries an error ends the pass and, through result,
                // the loop.
                if (!propagate_rule(row)) continue;
                if (note_rule_error(row)) {
                    result = 0;
                    break;
                }
                progress = true;
            }
        }
        // recheck_quiet_results is asked only after a clean finish, and an error noted on the row
        // it returns still turns the result to 0.
        if (result)
            if (RuleRow* row = recheck_quiet_results(); row && note_rule_error(row)) result = 0;
        return result;
    }

    // Everything a solve leaves behind, as text.
    static std::string outcome(int result, int passes) {
        std::string s = "result " + std::to_string(result) + " passes " + std::to_string(passes) + " error " +
                        std::to_string(last_rule_error) + "\n";
        int last = sheet_recount(rule_sheet);
        for (int i = 0; i <= last; ++i) {
            auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
            if (row) s += "rule " + std::to_string(i) + " status " + std::to_string(row->status) + "\n";
        }
        last = sheet_recount(variable_sheet);
        for (int i = 0; i <= last; ++i) {
            auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
            if (!v) continue;
            // Numbers are compared by their bits, so the texts differ whenever the stored bits do,
            // even for 0 and -0, and two NaNs with the same bits still match.
            uint64_t bits = 0;
            std::memcpy(&bits, &v->value->number, sizeof bits);
            s += std::string(text_chars(v->name->text), static_cast<size_t>(v->name->text->length)) + " type " +
                 std::to_string(v->value->type) + " bits " + std::to_string(bits) + "\n";
        }
        return s;
    }

    // Lists every variable the rules name, in name order, so that outcome sees them.
    static void list_all(int count) {
        for (int i = 0; i < count; ++i) listed(("v" + std::to_string(i)).c_str());
    }
};

TEST_F(DirectQueueTest, RandomModelsEndAsFullPassesDo) {
    // Forward and backward steps, two-valued roots, conflicts, conditions,
    // indeterminate forms, complex pairs and functions of a name.
    const std::vector<std::string> shapes = {
        "A = B + C", "A = B * 2", "A^2 = B", "A = B - 1", "A = 3", "A = 4", "IF A > 1 THEN B = C + 1",
        "A = B / C", "(A, B) = (C, 1) * (C, 2)", "SIN(A) = B", "A = B * C", "A + B = C + 1",
        "IF A < 0 THEN B = 1 ELSE B = 2", "A = C / B - B / C",
    };
    const int variables = 8;
    int differing = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SetUp();
        std::mt19937 random(seed);
        // pick(n) gives 0 to n-1 from the seeded generator, so each seed rebuilds the same model.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        list_all(variables);
        int rules = 3 + pick(10);
        std::string model;
        for (int r = 0; r < rules; ++r) {
            std::string text = shapes[static_cast<size_t>(pick(static_cast<int>(shapes.size())))];
            // Each occurrence of A, B or C gets its own random variable, so one letter can become
            // two different variables and two letters the same one; the replacements are lower
            // case, so the search ends.
            for (char letter : {'A', 'B', 'C'})
                for (size_t at; (at = text.find(letter)) != std::string::npos;)
                    text.replace(at, 1, "v" + std::to_string(pick(variables)));
            // Texts that try_rule rejects are left out, so the model printed on a mismatch holds
            // only the rules that were added.
            if (try_rule(text.c_str()) == 0) model += text + "\n";
        }
        // One to three inputs, each set to -1, 0, 1, 2 or 3.
        for (int i = 0, inputs = 1 + pick(3); i < inputs; ++i)
            set(("v" + std::to_string(pick(variables))).c_str(), pick(5) - 1.0);
        int passes = 0;
        int result = full_passes(&passes);
        std::string expected = outcome(result, passes);
        result = direct_solve();
        std::string got = outcome(result, direct_pass_count);
        EXPECT_EQ(got, expected) << "seed " << seed << "\n" << model;
        differing += got != expected;
        // After four mismatching seeds the loop stops, which bounds the failure output.
        if (differing > 3) break;
    }
}

TEST_F(DirectQueueTest, ChainsInEitherOrderSolveInAsManyPassesAsBefore) {
    for (bool backwards : {false, true}) {
        SetUp();
        large_models = 1;
        const int n = 3000;
        listed("x0");
        for (int k = 1; k <= n; ++k) {
            // Backwards, rule k defines x(n+1-k), so each rule needs the value of the rule listed
            // after it, and a full sweep finds one new value per pass: n+1 passes, against 2
            // forwards.
            int i = backwards ? n + 1 - k : k;
            std::string text = "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " * 1.0001 + 0.5";
            ASSERT_EQ(try_rule(text.c_str()), 0) << text;
        }
        set("x0", 1);
        int passes = 0;
        int result = full_passes(&passes);
        std::string expected = outcome(result, passes);
        EXPECT_EQ(passes, backwards ? n + 1 : 2);
        result = direct_solve();
        EXPECT_EQ(outcome(result, direct_pass_count), expected);
        double x = 1;
        // The expected last value repeats the same double arithmetic, so it can be compared
        // exactly.
        for (int k = 1; k <= n; ++k) x = x * 1.0001 + 0.5;
        EXPECT_EQ(num(("x" + std::to_string(n)).c_str()), x);
        large_models = 0;
    }
}

TEST_F(DirectQueueTest, ARuleThatReadsAVariableByNameSeesItInTheNextPass) {
    // Both rules that read y by name come before the rule that computes y; with x = 1 this gives y
    // = 2, k = 1 and v = 4.
    rule("k = KNOWN('y)");
    rule("v = VALUE('y) * 2");
    rule("y = x + 1");
    set("x", 1);
    int passes = 0;
    int result = full_passes(&passes);
    std::string expected = outcome(result, passes);
    result = direct_solve();
    EXPECT_EQ(outcome(result, direct_pass_count), expected);
    EXPECT_EQ(num("k"), 1);
    EXPECT_EQ(num("v"), 4);
}

}  // namespace
