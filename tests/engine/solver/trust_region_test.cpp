// Robust iteration: classic systems on which plain Newton steps give up and
// the trust-region method reaches the known root, the same answer where both
// succeed, honest failure where no real root exists, a trial point at which
// a rule cannot be evaluated, and the step on its own.
#include <vector>

#include "engine/rules/engine_fixture.h"
#include "engine/solver/trust_region.h"
#include "engine/solver/trust_step.h"

namespace {

class TrustRegionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        most = 0;
        solver_redraw_hook = [](int, int) {
            if (iteration_count > most) most = iteration_count;
        };
    }

    static inline int16_t most = 0;  // the highest iteration number seen
};

struct Problem {
    const char* name;
    std::vector<const char*> rules;
    std::vector<double> start;  // guesses x1, x2, ...
    std::vector<double> root;
    double tolerance;
};

const Problem kPlainFails[] = {
    {"Powell badly scaled", {"10000*x1*x2 - 1 = 0", "EXP(-x1) + EXP(-x2) - 1.0001 = 0"}, {0, 1},
     {1.098159329699759e-5, 9.106146739866881}, 1e-6},
    {"helical valley",
     {"IF x1 > 0 THEN t = ATAN(x2/x1)/(2*PI())", "IF x1 < 0 THEN t = ATAN(x2/x1)/(2*PI()) + 0.5",
      "10*(x3 - 10*t) = 0", "10*(SQRT(x1^2 + x2^2) - 1) = 0", "x3 = 0"},
     {-1, 0, 0}, {1, 0, 0}, 1e-5},
    {"Powell singular",
     {"x1 + 10*x2 = 0", "SQRT(5)*(x3 - x4) = 0", "(x2 - 2*x3)^2 = 0", "SQRT(10)*(x1 - x4)^2 = 0"},
     {3, -1, 0, 1}, {0, 0, 0, 0}, 1e-3},
    {"Brown almost-linear",
     {"x1 + x1 + x2 + x3 + x4 + x5 - 6 = 0", "x2 + x1 + x2 + x3 + x4 + x5 - 6 = 0",
      "x3 + x1 + x2 + x3 + x4 + x5 - 6 = 0", "x4 + x1 + x2 + x3 + x4 + x5 - 6 = 0", "x1*x2*x3*x4*x5 - 1 = 0"},
     // The root (a, a, a, a, a^-4) with 5a + a^-4 = 6, besides (1, 1, 1, 1, 1).
     {0.5, 0.5, 0.5, 0.5, 0.5},
     {-0.5790430884941776, -0.5790430884941776, -0.5790430884941776, -0.5790430884941776, 8.89521544246678},
     1e-6},
    // Newton's first step from 20 lands at a negative x, where SQRT fails;
    // the trust region refuses that point and tries shorter steps.
    {"square root out of its domain", {"SQRT(x1) - 0.1*x1 = 1"}, {20}, {1.2701665379258311}, 1e-6},
};

std::string name(int j) {
    std::string text = "x";
    text += std::to_string(j + 1);
    return text;
}

TEST_F(TrustRegionTest, SolvesWherePlainNewtonGivesUp) {
    for (const Problem& p : kPlainFails) {
        SCOPED_TRACE(p.name);
        SetUp();
        for (const char* r : p.rules) rule(r);
        auto start = [&] {
            for (std::size_t j = 0; j < p.start.size(); ++j) set(name(j).c_str(), p.start[j], VALUE_GUESS);
        };
        start();
        robust_iteration = 0;
        EXPECT_EQ(solve(), 0);

        start();
        robust_iteration = 1;
        most = 0;
        std::size_t free_blocks = heap_free_blocks();
        ASSERT_EQ(solve(), 1);
        for (std::size_t j = 0; j < p.root.size(); ++j) {
            EXPECT_NEAR(num(name(j).c_str()), p.root[j], p.tolerance) << name(j);
            EXPECT_EQ(type(name(j).c_str()), VALUE_COMPUTED);
        }
        EXPECT_LE(most, 100);
        EXPECT_EQ(iteration_count, -1);
        EXPECT_EQ(iteration_limit_reached, 0);
        EXPECT_EQ(heap_free_blocks(), free_blocks);  // the record and the method's arrays are gone
        int last = sheet_recount(rule_sheet);
        for (int i = 0; i <= last; ++i) {
            auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
            EXPECT_EQ(row->residualNode, nullptr);
            EXPECT_NE(row->status, RULE_UNSATISFIED) << "rule " << i + 1;
        }
    }
}

TEST_F(TrustRegionTest, BeyondTenIterations) {
    // Powell's singular function converges only linearly: many more than
    // the plain method's ten iterations.
    const Problem& p = kPlainFails[2];
    for (const char* r : p.rules) rule(r);
    for (std::size_t j = 0; j < p.start.size(); ++j) set(name(j).c_str(), p.start[j], VALUE_GUESS);
    robust_iteration = 1;
    EXPECT_EQ(solve(), 1);
    EXPECT_GT(most, 10);
}

TEST_F(TrustRegionTest, SameIntersectionAsNewton) {
    RuleRow* circle = rule("x^2 + y^2 = 25");
    RuleRow* line = rule("x - y = 1");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    robust_iteration = 1;
    EXPECT_EQ(solve(), 1);
    EXPECT_NEAR(num("x"), 4, 1e-6);
    EXPECT_NEAR(num("y"), 3, 1e-6);
    EXPECT_EQ(circle->status, RULE_SATISFIED);
    EXPECT_EQ(line->status, RULE_SATISFIED);
    EXPECT_EQ(last_node_of(circle->compiled)->op, op_equation);
}

TEST_F(TrustRegionTest, NoRealRootFailsWithBothMethods) {
    struct Case {
        std::vector<const char*> rules;
        std::vector<const char*> guesses;
        std::vector<double> start;
    } cases[] = {
        {{"x^2 - 2*x + 2 = 0"}, {"x"}, {1}},                   // (x - 1)^2 + 1 never vanishes
        {{"x^2 + y^2 = 1", "x + y = 3"}, {"x", "y"}, {2, 0}},  // a line that misses the circle
    };
    for (const Case& c : cases) {
        for (int robust : {0, 1}) {
            SCOPED_TRACE(c.rules[0] + std::string(robust ? " robust" : " plain"));
            SetUp();
            std::vector<RuleRow*> rows;
            for (const char* r : c.rules) rows.push_back(rule(r));
            for (std::size_t j = 0; j < c.guesses.size(); ++j) set(c.guesses[j], c.start[j], VALUE_GUESS);
            robust_iteration = static_cast<int16_t>(robust);
            std::size_t free_blocks = heap_free_blocks();
            EXPECT_EQ(solve(), 0);
            EXPECT_EQ(iteration_limit_reached, 1);
            EXPECT_EQ(most, robust ? 400 : 10);
            EXPECT_EQ(solve_pending, 1);
            for (RuleRow* row : rows) {
                EXPECT_EQ(row->status, RULE_UNSATISFIED);  // everything reset
                EXPECT_EQ(row->residualNode, nullptr);
                EXPECT_EQ(last_node_of(row->compiled)->op, op_equation);
            }
            for (const char* g : c.guesses) EXPECT_EQ(type(g), VALUE_GUESS);
            EXPECT_EQ(heap_free_blocks(), free_blocks);
        }
    }
}

TEST_F(TrustRegionTest, OtherFailuresAreNotTheIterationLimit) {
    // Too many guesses fails before any iteration, whichever the method.
    rule("x*y = 6");
    rule("y + z = 5");
    for (const char* g : {"x", "y", "z"}) set(g, 1, VALUE_GUESS);
    robust_iteration = 1;
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(iteration_limit_reached, 0);
}

TEST_F(TrustRegionTest, BreakStopsTheIteration) {
    RuleRow* circle = rule("x^2 + y^2 = 25");
    rule("x - y = 1");
    set("x", 1, VALUE_GUESS);
    set("y", 1, VALUE_GUESS);
    robust_iteration = 1;
    break_at_poll(40);
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(circle->status, RULE_UNSATISFIED);
    EXPECT_EQ(circle->residualNode, nullptr);
    EXPECT_EQ(iteration_count, -1);
    EXPECT_EQ(iteration_limit_reached, 0);
}

TEST_F(TrustRegionTest, EveryAllocationFailureEndsCleanly) {
    // Failing each allocation of the solution in turn, the method's own
    // arrays among them: the solve fails, the residual rules say "Out of
    // memory" or are reset, and nothing is left allocated.
    bool out_of_memory_shown = false;
    for (long n = 0;; ++n) {
        SetUp();
        RuleRow* circle = rule("x^2 + y^2 = 25");
        RuleRow* line = rule("x - y = 1");
        set("x", 1, VALUE_GUESS);
        set("y", 1, VALUE_GUESS);
        robust_iteration = 1;
        std::size_t free_blocks = heap_free_blocks();
        heap_fail_after(n);
        int solved = solve();
        heap_fail_after(-1);
        if (solved) break;
        ASSERT_LT(n, 50);
        EXPECT_EQ(heap_free_blocks(), free_blocks) << n;
        EXPECT_EQ(circle->residualNode, nullptr) << n;
        EXPECT_EQ(iteration_count, -1) << n;
        if (circle->status == ERR_OUT_OF_MEMORY && line->status == ERR_OUT_OF_MEMORY) out_of_memory_shown = true;
    }
    EXPECT_TRUE(out_of_memory_shown);
}

// The step alone: inside the radius it is the Gauss-Newton step; outside,
// its scaled length comes within 10 % of the radius and it still lowers the
// linear model; a singular Jacobian still gives a step.
TEST(TrustStep, GaussNewtonInsideAndDampedOutside) {
    const double jacobian[] = {2, 2, 1, -1};  // the circle and line at (1, 1)
    const double f[] = {-23, -1};
    const double diag[] = {1, 1};
    double work[64];
    ASSERT_LE(trust_step_work_size(2, 2), 64);
    double p[2];
    double lambda = 0;
    trust_step(jacobian, 2, 2, 2, f, diag, 100, &lambda, p, work);
    EXPECT_EQ(lambda, 0);
    EXPECT_NEAR(p[0], 6.25, 1e-12);
    EXPECT_NEAR(p[1], 5.25, 1e-12);

    trust_step(jacobian, 2, 2, 2, f, diag, 1, &lambda, p, work);
    EXPECT_GT(lambda, 0);
    EXPECT_NEAR(scaled_norm(diag, p, 2), 1, 0.1);
    double r0 = f[0] + jacobian[0] * p[0] + jacobian[1] * p[1];
    double r1 = f[1] + jacobian[2] * p[0] + jacobian[3] * p[1];
    EXPECT_LT(r0 * r0 + r1 * r1, f[0] * f[0] + f[1] * f[1]);

    const double singular[] = {1, 1, 2, 2};
    lambda = 0;
    trust_step(singular, 2, 2, 2, f, diag, 1, &lambda, p, work);
    EXPECT_GT(lambda, 0);
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    EXPECT_NEAR(scaled_norm(diag, p, 2), 1, 0.1);
}

TEST(TrustStep, NormsDoNotOverflow) {
    const double big[] = {1e200, 1e200};
    EXPECT_NEAR(euclidean_norm(big, 2) / 1e200, std::sqrt(2.0), 1e-12);
    const double diag[] = {3, 4};
    const double one[] = {1, 1};
    EXPECT_DOUBLE_EQ(scaled_norm(diag, one, 2), 5);
}

}  // namespace
