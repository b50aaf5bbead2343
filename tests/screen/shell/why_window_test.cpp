// F8 in the running program: the Why window over the sheets for each kind of
// ending (unknowns left, a failed rule, the iteration limit, success, a
// changed model), its paging and closing, which give back the screen cell
// for cell, the "Press F8 for why" hint, and F1 on an error of the field
// editor, also after a menu was used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen/shell/why_window.h"
#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

class WhyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(ZAVRIN_BUILD_HELP_DIR) + "/ZAVRIN.HLP", dir.path() + "/ZAVRIN.HLP");
        h.start();
    }

    // The glyphs of a screen row (each one UTF-8 sequence).
    std::vector<std::string> glyphs(int row) const {
        std::vector<std::string> out;
        const std::string line = h.line(row);
        for (std::size_t i = 0; i < line.size();) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            out.push_back(line.substr(i, n));
            i += n;
        }
        return out;
    }
    // Columns `from` to `to` of a row, trailing blanks removed.
    std::string cells(int row, int from, int to) const {
        std::vector<std::string> g = glyphs(row);
        std::string s;
        for (int c = from; c <= to && c < static_cast<int>(g.size()); ++c) s += g[static_cast<std::size_t>(c)];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // The text rows of the window (rows 3 to 23, columns 30 to 78), empty
    // ones at the end left out.
    std::vector<std::string> window_rows() const {
        std::vector<std::string> rows;
        for (int r = 3; r <= 23; ++r) rows.push_back(cells(r, 30, 78));
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }
    bool window_shows(const std::string& row) const {
        std::vector<std::string> rows = window_rows();
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
    std::string joined_window() const {
        std::string s;
        for (const std::string& r : window_rows()) s += r + "\n";
        return s;
    }
    std::string message() const { return cells(1, 0, 79); }
    std::string status_flag() const { return h.line(0).substr(78, 2); }
    std::string whole_screen() const {
        std::string s;
        for (int r = 0; r < 25; ++r) s += h.line(r) + "|" + h.attrs(r) + "\n";
        return s;
    }

    // Types each text into the current field and moves down a row.
    void type_rows(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            h.text(text.c_str());
            h.keys({KEY_DOWN});
        }
    }
    // Rules typed on the rule sheet; then the variable sheet, its cursor on
    // the first row's Input column, takes the inputs row by row ("" skips).
    void model(const std::vector<std::string>& rules, const std::vector<std::string>& inputs) {
        type_rows(rules);
        h.keys({';'});
        for (const std::string& input : inputs) {
            if (!input.empty()) h.text(input.c_str());
            h.keys({KEY_DOWN});
        }
    }
    void loan_without_guess() {
        model({"pmt = pv*i/(1 - (1 + i)^-n)", "i = rate/12"}, {"500", "20000", "", "48"});
    }

    ScopedWorkDir dir;
    AppHarness h;
};

TEST_F(WhyWindowTest, LoanWithoutAGuessNamesTheRateAndTheAdvice) {
    loan_without_guess();
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "OK");
    EXPECT_EQ(message(), "Press F8 for why");
    EXPECT_EQ(h.beeps(), 0);
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(),
              "Incomplete: the rules could not find every value.\n"
              "Still unknown: i, rate.\n"
              "The unsatisfied rules:\n"
              "Rule 1: pmt = pv*i/(1 - (1 + i)^-n)\n"
              "  * Unsatisfied; unknown: i\n"
              "Rule 2: i = rate/12\n"
              "  * Unsatisfied; unknown: i, rate\n"
              "2 unknowns in 2 unsatisfied rules: give one of i,\n"
              "  rate a guess.\n"
              "A guess is G in the Status column with a value in\n"
              "  Input, or a First Guess on the variable's\n"
              "  subsheet (>).\n");
    auto rule = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "─";
        return s;
    };
    EXPECT_EQ(cells(0, 28, 79), "┌" + rule(22) + " Why " + rule(23) + "┐");
}

TEST_F(WhyWindowTest, ARuleThatCannotBeCheckedAtZeroOverZeroIsNotSolved) {
    model({"y = x/z"}, {"5", "0", "0"});
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "OK");  // the solve ran to its end
    EXPECT_EQ(message(), "Press F8 for why");
    h.keys({KEY_F8});
    std::string window = joined_window();
    EXPECT_NE(window.find("Rule 1: y = x/z\n  * Unsatisfied\n"), std::string::npos) << window;
    EXPECT_NE(window.find("Rule 1: 0/0 at x = 0, z = 0; the rule cannot be\n  checked there."), std::string::npos)
        << window;
}

TEST_F(WhyWindowTest, AGuessNoRuleDeterminesIsNamedWithWhatToGiveInstead) {
    model({"y = 2*x"}, {});
    h.keys({KEY_DOWN});  // x
    h.text("3");
    h.keys({KEY_LEFT, 'g'});  // x: input 3, then status Guess
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "OK");  // the statuses stay as they were...
    EXPECT_EQ(message(), "Press F8 for why");  // ...but the result is no answer
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(),
              "Incomplete: a guess that no rule determines is\n"
              "  not an answer.\n"
              "x kept its guess 3: no rule determines it; give x\n"
              "  or y a value.\n");
}

TEST_F(WhyWindowTest, FailingRuleShowsItsNumberTextAndStatus) {
    model({"z = 1", "y = 1/x"}, {"", "", "0"});
    h.keys({'!'});  // the variable sheet's action solves too
    EXPECT_EQ(status_flag(), "F9");
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(message(), "Press F8 for why");
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(),
              "Rule 2 failed: > Division by zero\n"
              "  y = 1/x\n"
              "The rule cannot be computed with these values:\n"
              "  check x.\n");
}

TEST_F(WhyWindowTest, IterationStoppedAtItsLimitShowsResiduals) {
    model({"x*x + 1 = 0"}, {});
    h.text("1");
    h.keys({KEY_LEFT, 'g'});  // x: input 1, then status Guess
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "F9");
    EXPECT_EQ(message(), "Iteration limit reached");  // said in place of the hint; F8 still explains
    h.keys({KEY_F8});
    std::vector<std::string> rows = window_rows();
    ASSERT_EQ(rows.size(), 9u) << joined_window();
    EXPECT_EQ(rows[0], "The iteration stopped at its limit of 10");
    EXPECT_EQ(rows[1], "  iterations without converging.");
    EXPECT_EQ(rows[2], "Last residuals (left side minus right side):");
    EXPECT_EQ(rows[3], "Rule 1: x*x + 1 = 0");
    EXPECT_EQ(rows[4].rfind("  residual ", 0), 0u) << rows[4];
    EXPECT_EQ(rows[7], "Or turn on the robust iteration: the line R: Y in");
}

TEST_F(WhyWindowTest, SuccessSaysSoWithoutAHint) {
    model({"y = 3*x"}, {"", "2"});
    h.keys({KEY_F9});
    EXPECT_EQ(message(), "");
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(), "Solved: 1 rule directly, 0 by iteration.\n");
}

TEST_F(WhyWindowTest, BeforeAnySolveAndAfterAChangeF9ComesFirst) {
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(), "The model has not been solved yet.\nPress F9 to solve it; F8 then explains the\n  result.\n");
    h.keys({'q'});
    model({"y = 1/x"}, {"", "0"});
    h.keys({KEY_F9, KEY_UP});  // the hint's key is carried out: up to x's row
    h.text("5");
    h.keys({KEY_ENTER});
    EXPECT_EQ(status_flag(), "F9");
    h.keys({KEY_F8});
    EXPECT_EQ(joined_window(), "The model has changed since the last solve.\nPress F9 first; F8 then explains that solve.\n");
}

TEST_F(WhyWindowTest, PagingAndClosingRestoreTheScreenCellForCell) {
    std::vector<std::string> rules;
    for (int i = 1; i <= 12; ++i) {
        std::string n = std::to_string(i);
        std::string rule = "a";
        rule += n + " + b" + n + " = " + n;
        rules.push_back(rule);
    }
    model(rules, {});
    h.keys({KEY_F9});
    h.keys({KEY_DOWN});  // the hint gone
    const std::string before = whole_screen();
    for (KeyCode close : {KeyCode{'Q'}, KeyCode{'q'}, KEY_F2, KEY_ESC}) {
        SCOPED_TRACE(close);
        h.keys({KEY_F8});
        EXPECT_EQ(cells(23, 72, 77), "(More)");
        std::string first_page = whole_screen();
        EXPECT_EQ(window_rows()[0], "Incomplete: the rules could not find every value.");
        h.keys({KEY_PGDN});
        EXPECT_NE(whole_screen(), first_page);
        EXPECT_EQ(cells(23, 72, 77), "");
        h.keys({' '});  // the last page: a low tone, nothing moves
        std::string last_page = whole_screen();
        h.keys({KEY_PGUP});
        EXPECT_EQ(whole_screen(), first_page);
        h.keys({KEY_PGUP, ' '});
        EXPECT_EQ(whole_screen(), last_page);
        h.keys({close});
        EXPECT_EQ(whole_screen(), before);
    }
    EXPECT_EQ(h.beeps(), 0);  // the viewer's tones are the low ones
}

// Five rules of two unknowns each explain in exactly one full page of 21
// rows: every row shows, the last one in place of "(More)", and PgDn has
// nowhere to go.
TEST_F(WhyWindowTest, AnExactlyFullPageShowsNoMore) {
    std::vector<std::string> rules;
    for (int i = 1; i <= 5; ++i) {
        std::string n = std::to_string(i);
        rules.push_back("alpha" + n + " + beta" + n + " = " + n);
    }
    model(rules, {});
    h.keys({KEY_F9, KEY_F8});
    std::vector<std::string> rows = window_rows();
    ASSERT_EQ(rows.size(), 21u) << joined_window();
    EXPECT_EQ(rows[0], "Incomplete: the rules could not find every value.");
    EXPECT_EQ(rows[20], "  subsheet (>).");
    const std::string page = whole_screen();
    h.keys({KEY_PGDN});
    EXPECT_EQ(whole_screen(), page);
    EXPECT_EQ(h.beeps(), 0);  // the low tone only
}

TEST_F(WhyWindowTest, DrawnWithTheHelpViewersFrame) {
    h.keys({KEY_F8});
    std::string why_top = h.attrs(0), why_separator = h.line(2) + h.attrs(2), why_bottom = h.line(24) + h.attrs(24);
    h.keys({KEY_ESC, KEY_F1});
    EXPECT_EQ(h.attrs(0), why_top);
    EXPECT_EQ(h.line(2) + h.attrs(2), why_separator);
    EXPECT_EQ(h.line(24) + h.attrs(24), why_bottom);
    EXPECT_EQ(cells(0, 28, 28), "┌");
    h.keys({'Q'});
}

TEST_F(WhyWindowTest, F1InTheWindowOpensItsTopicAndComesBack) {
    h.keys({KEY_F8});
    std::string window = whole_screen();
    h.keys({KEY_F1});
    EXPECT_NE(joined_window().find("F8 opens the Why window"), std::string::npos) << joined_window();
    h.keys({'Q'});
    EXPECT_EQ(whole_screen(), window);
    h.keys({KEY_ESC});
}

TEST_F(WhyWindowTest, F1OnTheHintExplainsIt) {
    model({"y = 1/x"}, {"", "0"});
    h.keys({KEY_F9});
    ASSERT_EQ(message(), "Press F8 for why");
    h.keys({KEY_F1});
    EXPECT_NE(joined_window().find("F8 opens the Why window"), std::string::npos) << joined_window();
    h.keys({'Q', KEY_F8});  // the hint still waits; F8 then opens the window
    EXPECT_EQ(window_rows()[0], "Rule 1 failed: > Division by zero");
}

// F1 while the field editor shows a refused attempt opens that message's
// topic, also after a menu was used; without a refusal, the editor's topic.
TEST_F(WhyWindowTest, F1OnAnEditorErrorOpensItsTopic) {
    const std::string mixed = "An operator works on complex pairs, but one of";
    const std::string typing = "You are typing into a field of a sheet.";
    for (bool menu_first : {false, true}) {
        SCOPED_TRACE(menu_first ? "after a menu" : "fresh");
        h.start();
        if (menu_first) h.keys({'/', 'R', KEY_DOWN, KEY_DOWN, KEY_ESC});  // the reset menu, left alone
        h.text("y = (1,2) + 3");
        h.keys({KEY_ENTER});
        ASSERT_EQ(message(), "(Edit) Mixed real and complex operands");
        h.keys({KEY_F1});
        EXPECT_EQ(window_rows()[0], mixed);
        h.keys({'Q', KEY_END, KEY_F1});  // still shown after another key
        EXPECT_EQ(window_rows()[0], mixed);
        h.keys({'Q', KEY_F2});  // the edit cancelled
        h.text("z");
        h.keys({KEY_F1});
        EXPECT_EQ(window_rows()[0], typing);
        h.keys({'Q', KEY_F2});
    }
}

TEST(WhyRows, LongLinesBreakAtBlanksAndContinueFurtherIn) {
    std::string word(60, 'w');
    std::vector<std::string> rows = why_rows({"short", "  " + std::string(45, 'a') + " bbb ccc", word});
    std::vector<std::string> expected = {"short", "  " + std::string(45, 'a'), "    bbb ccc", std::string(49, 'w'),
                                         "  " + std::string(11, 'w')};
    EXPECT_EQ(rows, expected);
}

}  // namespace
