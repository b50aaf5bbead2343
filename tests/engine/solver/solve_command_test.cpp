// The solve command on the screen after an iterative solution: running out
// of iterations is said on the message line, with its help topic; other
// outcomes leave the message line as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/solver/iterative.h"
#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

class SolveCommandScreen : public ::testing::Test {
protected:
    void SetUp() override {
        iterative_reset();
        h.start();
    }
    void TearDown() override { iterative_reset(); }

    std::string row_text(int r) const {
        std::string s = h.line(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int find_row(const std::string& needle) const {
        for (int r = 0; r < 25; ++r)
            if (h.line(r).find(needle) != std::string::npos) return r;
        return -1;
    }
    // One rule, and x as a guess of 1 on the variable sheet.
    void rule_with_guess(const char* rule) {
        h.text(rule);
        h.keys({KEY_ENTER, ';', KEY_LEFT, 'g', KEY_RIGHT});
        h.text("1");
        h.keys({KEY_ENTER});
    }

    AppHarness h;
};

TEST_F(SolveCommandScreen, IterationLimitIsShownAsAnError) {
    rule_with_guess("ABS(x) = -5");  // no solution: ten steps, then the limit
    int beeps = h.beeps();
    h.keys({KEY_F9});
    EXPECT_EQ(row_text(1), "Iteration limit reached");
    EXPECT_EQ(h.attrs(1), "47x80");  // in the error attribute
    EXPECT_EQ(h.beeps(), beeps + 1);  // one beep, as for any failed solve
    EXPECT_EQ(h.line(0).substr(78, 2), "F9");
    EXPECT_EQ(row_text(find_row("ABS(x)")), "* ABS(x) = -5");  // the rule reset, as without the message

    h.keys({KEY_F1});  // the message's help topic
    EXPECT_GE(find_row("The iterative solver used all its iterations"), 3);
    h.keys({'Q'});
    EXPECT_EQ(row_text(1), "Iteration limit reached");

    h.keys({KEY_DOWN});  // the next key is carried out and the line blanked
    EXPECT_EQ(row_text(1), "");
}

TEST_F(SolveCommandScreen, SolvedModelShowsNoMessage) {
    rule_with_guess("x^2 = 4*x - 3");  // solved: x = 1
    int beeps = h.beeps();
    h.keys({KEY_F9});
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(h.beeps(), beeps);
    EXPECT_EQ(h.line(0).substr(78, 2), "OK");
}

TEST_F(SolveCommandScreen, OtherFailureShowsNoLimitMessage) {
    // The first Newton step leads to x = -1, where SQRT fails: the rule's
    // status tells why, and the message line offers the explanation only.
    rule_with_guess("SQRT(x) + x = -1");
    int beeps = h.beeps();
    h.keys({KEY_F9});
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(row_text(1), "Press F8 for why");
    EXPECT_EQ(h.line(0).substr(78, 2), "F9");
}

// With "R: Y" in the configuration file the same keys reach the root of a
// system the plain iteration gives up on (Powell's badly scaled function,
// root near 1.098e-5 and 9.106).
class RobustFromTheConfiguration : public SolveCommandScreen {
protected:
    void SetUp() override { iterative_reset(); }

    void solve_badly_scaled() {
        h.text("10000*x*y = 1");
        h.keys({KEY_DOWN});
        h.text("EXP(-x) + EXP(-y) = 1.0001");
        h.keys({KEY_ENTER, ';', KEY_LEFT, 'g', KEY_DOWN, 'g', KEY_RIGHT, KEY_UP});
        h.text("0");
        h.keys({KEY_DOWN});
        h.text("1");
        h.keys({KEY_ENTER, KEY_F9});
    }
    ScopedWorkDir dir;
};

TEST_F(RobustFromTheConfiguration, SettingOnSolves) {
    dir.write("ZAVRIN.CFG", {"Robust iteration: Y"});
    h.start();
    solve_badly_scaled();
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(h.line(0).substr(78, 2), "OK");
    EXPECT_EQ(h.line(find_row(" x ")).substr(0, 31), "             x       1.0982E-5 ");
    EXPECT_EQ(h.line(find_row(" y ")).substr(0, 31), "             y       9.1061467 ");
}

TEST_F(RobustFromTheConfiguration, SettingOffReachesTheLimit) {
    dir.write("ZAVRIN.CFG", {"Robust iteration: N"});
    h.start();
    solve_badly_scaled();
    EXPECT_EQ(row_text(1), "Iteration limit reached");
    EXPECT_EQ(h.line(0).substr(78, 2), "F9");
}

}  // namespace
