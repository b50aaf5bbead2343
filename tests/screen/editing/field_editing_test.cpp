// Field editing at the keyboard: typing and editing fields of the variable
// and rule sheets, the errors that keep or end an edit, and the typical use
// from a typed rule to its solved value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/solver/solver_hooks.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"

namespace {

class FieldEditing : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }

    // The first screen row (from `from`) whose text contains `needle`, or -1.
    int find_row(const std::string& needle, int from = 0) const {
        for (int r = from; r < 25; ++r)
            if (h.line(r).find(needle) != std::string::npos) return r;
        return -1;
    }
    std::string row_text(int r) const {
        std::string s = h.line(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Types a line and presses Enter.
    void type_line(const char* text) {
        h.text(text);
        h.keys({KEY_ENTER});
    }
    std::string status_flag() const { return h.line(0).substr(78, 2); }

    AppHarness h;
};

TEST_F(FieldEditing, TypicalUseFromRuleToSolvedValue) {
    // The rule sheet (lower window) is current, its cursor on the Rule column.
    type_line("y = 3*x");
    int rule = find_row("y = 3*x", 13);
    ASSERT_GT(rule, 13);
    EXPECT_NE(h.line(rule).find("*"), std::string::npos);  // "* Unsatisfied" shows its first character
    int y_row = find_row(" y ", 2);
    int x_row = find_row(" x ", 2);
    ASSERT_GT(y_row, 0);
    ASSERT_GT(x_row, y_row);  // listed in the order the parser met them
    ASSERT_LT(x_row, 13);

    h.keys({';', KEY_DOWN});  // the variable sheet; its cursor starts on Input
    type_line("2");
    EXPECT_EQ(status_flag(), "F9");
    EXPECT_EQ(row_text(x_row).substr(0, 13), "   2         ");

    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "OK");
    EXPECT_EQ(h.line(y_row).substr(21, 10), "6         ");
    h.keys({';', KEY_LEFT});  // back to the rule sheet, Status column
    EXPECT_NE(h.line(0).find("  Satisfied"), std::string::npos) << h.line(0);
}

TEST_F(FieldEditing, TypingANumberOnAnEmptyRowMakesAnUnnamedInput) {
    h.keys({';'});
    int first = find_row("St Input", 2) + 1;
    type_line("5");
    EXPECT_EQ(row_text(first), "   5");
    EXPECT_EQ(status_flag(), "F9");
}

TEST_F(FieldEditing, DownAcceptsAndMovesOneRow) {
    h.keys({';'});
    h.keys({'5', KEY_DOWN});
    EXPECT_EQ(h.line(0).substr(0, 4), "(2i)");
    h.keys({KEY_UP});
    EXPECT_NE(h.line(0).find("5"), std::string::npos) << h.line(0);
}

TEST_F(FieldEditing, OutputColumnRefusesAtOnce) {
    h.keys({';', KEY_RIGHT, KEY_RIGHT, '7'});
    EXPECT_EQ(row_text(1), "Field reserved for output");
    int beeps = h.beeps();
    h.keys({KEY_LEFT});  // the dismissing key is carried out
    EXPECT_EQ(h.line(0).substr(0, 4), "(1n)");
    EXPECT_EQ(h.beeps(), beeps);
}

TEST_F(FieldEditing, GuessNeedsAName) {
    h.keys({';', KEY_LEFT, 'g'});
    EXPECT_EQ(row_text(1), "No variable name");
}

TEST_F(FieldEditing, InvalidNameKeepsTheTextForCorrection) {
    h.keys({';', KEY_RIGHT});
    type_line("1abc");
    EXPECT_EQ(row_text(1), "(Edit) Invalid name");
    int first = find_row("St Input", 2) + 1;
    EXPECT_NE(h.line(first).find("1abc"), std::string::npos) << h.line(first);
    h.keys({KEY_DEL});  // the cursor is at the start of the kept text
    h.keys({KEY_ENTER});
    EXPECT_NE(h.line(first).find("abc"), std::string::npos);
    EXPECT_EQ(row_text(1), "");
}

TEST_F(FieldEditing, DuplicateNameIsRefused) {
    h.keys({';', KEY_RIGHT});
    type_line("a");
    h.keys({KEY_DOWN});
    type_line("a");
    EXPECT_EQ(row_text(1), "(Edit) Variable already exists");
    h.keys({KEY_CANCEL});
    EXPECT_EQ(find_row(" a ", 5), -1);
}

TEST_F(FieldEditing, ValueWithQuotedRemarkAndTextStartingWithAQuote) {
    h.keys({';'});
    type_line("12.5 \"measured");
    int first = find_row("St Input", 2) + 1;
    EXPECT_EQ(row_text(first), "   12.5");
    h.keys({KEY_DOWN});
    type_line("\"x");
    EXPECT_EQ(row_text(1), "(Edit) Expression cannot be evaluated");
}

TEST_F(FieldEditing, BlankingARuleDeletesIt) {
    type_line("a = b + 1");
    int rule = find_row("a = b + 1", 13);
    ASSERT_GT(rule, 0);
    h.keys({KEY_UP, KEY_EDIT, KEY_END});
    for (int i = 0; i < 9; ++i) h.keys({KEY_BACKSPACE});
    h.keys({KEY_ENTER});
    EXPECT_EQ(find_row("a = b + 1", 13), -1);
}

TEST_F(FieldEditing, ParserErrorReturnsToEditing) {
    type_line("y = (x");
    EXPECT_EQ(row_text(1), "(Edit) Unmatched left parenthesis");
    h.keys({KEY_END});
    type_line(")");
    EXPECT_EQ(row_text(1), "");
    EXPECT_GT(find_row("y = (x)", 13), 0);
}

TEST_F(FieldEditing, RuleStatusCancelAndReinstate) {
    type_line("y = 2");
    h.keys({KEY_UP, KEY_LEFT, 'x'});
    EXPECT_EQ(row_text(1), "Status option:  Cancel");
    h.keys({'c'});
    EXPECT_NE(h.line(0).find("Cancelled"), std::string::npos) << h.line(0);
    h.keys({KEY_F9});
    int y_row = find_row(" y ", 2);
    EXPECT_EQ(h.line(y_row).substr(21, 10), "          ");  // a cancelled rule takes no part
    h.keys({'C', KEY_F9});
    EXPECT_NE(h.line(0).find("  Satisfied"), std::string::npos) << h.line(0);
    EXPECT_EQ(h.line(y_row).substr(21, 2), "2 ");
}

TEST_F(FieldEditing, InconsistentRuleMarksItsValues) {
    type_line("x = y + 1");
    h.keys({';'});  // x is listed first, then y
    type_line("5");
    h.keys({KEY_DOWN});
    type_line("1");
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "F9");
    int x_row = find_row(" x ", 2);
    EXPECT_EQ(h.line(x_row).substr(0, 2), " >");
    h.keys({';', KEY_UP, KEY_LEFT});
    EXPECT_NE(h.line(0).find("> Inconsistent"), std::string::npos) << h.line(0);
}

TEST_F(FieldEditing, NewtonSolveFromTwoGuesses) {
    h.text("x^2 + y^2 = 25");
    h.keys({KEY_DOWN});
    type_line("x - y = 1");
    h.keys({';', KEY_LEFT});
    h.keys({'g', KEY_DOWN, 'g', KEY_RIGHT, KEY_UP});
    h.text("1");
    h.keys({KEY_DOWN});
    type_line("1");
    EXPECT_EQ(h.line(find_row(" x ", 2)).substr(0, 5), " G 1 ");
    h.keys({KEY_F9});
    EXPECT_EQ(status_flag(), "OK");
    int x_row = find_row(" x ", 2);
    int y_row = find_row(" y ", 2);
    // A successful iteration leaves the guesses as computed values.
    EXPECT_EQ(h.line(x_row).substr(0, 31), "             x       4         ");
    EXPECT_EQ(h.line(y_row).substr(0, 31), "             y       3         ");
    EXPECT_EQ(row_text(find_row("x - y = 1", 13)), "  x - y = 1");
}

// The message line while the solver works: which solver, then each
// iteration's number, and from the second on the previous convergence figure.
std::vector<std::string> progress_lines;
void (*screen_redraw)(int, int) = nullptr;

TEST_F(FieldEditing, IterationShowsItsProgressOnTheMessageLine) {
    h.text("x^2 + y^2 = 25");
    h.keys({KEY_DOWN});
    type_line("x - y = 1");
    h.keys({';', KEY_LEFT});
    h.keys({'g', KEY_DOWN, 'g', KEY_RIGHT, KEY_UP});
    h.text("1");
    h.keys({KEY_DOWN});
    type_line("1");
    progress_lines.clear();
    screen_redraw = solver_redraw_hook;
    solver_redraw_hook = [](int all, int progress) {
        screen_redraw(all, progress);
        std::string s = screen_text_row(1);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (progress_lines.empty() || progress_lines.back() != s) progress_lines.push_back(s);
    };
    h.keys({KEY_F9});
    solver_redraw_hook = screen_redraw;
    ASSERT_GE(progress_lines.size(), 4u);
    EXPECT_EQ(progress_lines[0], "Iterative Solver");
    EXPECT_EQ(progress_lines[1], "Iteration: 1");
    // ln(23 / 1e-6): the largest residual at the first guesses is 23.
    EXPECT_EQ(progress_lines[2], "Iteration: 2, Convergence: 16.95");
    EXPECT_EQ(progress_lines[3].substr(0, 27), "Iteration: 3, Convergence: ");
    EXPECT_EQ(status_flag(), "OK");
}

}  // namespace
