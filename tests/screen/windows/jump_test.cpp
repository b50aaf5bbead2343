// The jump key (F7) at the keyboard: a row number, a name on each sheet, the
// refusals, Esc and F2, the answer offered again, and F7 while a range is
// marked. The model: the rules "a = b + 1", "c = 2*b", "d = c" list the
// variables a, b, c, d in rows 1 to 4.
#include <gtest/gtest.h>

#include <string>

#include "screen/shell/message_line.h"
#include "screen/terminal/keyboard.h"
#include "screen/windows/jump.h"
#include "support/app_harness.h"

namespace {

class Jump : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        for (const char* rule : {"a = b + 1", "c = 2*b", "d = c"}) {
            h.text(rule);
            h.keys({KEY_DOWN});
        }
        h.keys({KEY_HOME});
    }

    std::string row_text(int r) const {
        std::string s = h.line(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // F7, the answer, Enter.
    void jump(const char* answer) {
        h.keys({KEY_F7});
        h.text(answer);
        h.keys({KEY_ENTER});
    }
    // The "(12r)" at the start of the status line.
    std::string position() const { return h.line(0).substr(0, h.line(0).find(')') + 1); }

    AppHarness h;
};

TEST_F(Jump, AsksOnThePromptLineWithItsHelpTopic) {
    h.keys({KEY_F7});
    EXPECT_EQ(row_text(1), "Go to row or name:");
    EXPECT_EQ(help_prompt_context, JUMP_HELP_CONTEXT);
}

TEST_F(Jump, ANumberGoesToThatRowInTheSameColumn) {
    jump("12");
    EXPECT_EQ(position(), "(12r)");
    jump(" 2 ");
    EXPECT_EQ(position(), "(2r)");
    jump("1");
    EXPECT_EQ(position(), "(1r)");
    jump("16");  // the last row of the rule sheet
    EXPECT_EQ(position(), "(16r)");
    jump("001");
    EXPECT_EQ(position(), "(1r)");
    jump("000000005");  // nine digits are still read as a number
    EXPECT_EQ(position(), "(5r)");
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(h.beeps(), 0);
}

TEST_F(Jump, ARowPastTheEndOfTheSheetIsRefusedWithItsRange) {
    struct Case {
        const char* answer;
        const char* message;
    } cases[] = {
        {"17", "No row 17 here: this sheet has rows 1 to 16"},
        {"0", "No row 0 here: this sheet has rows 1 to 16"},
        {"99999999999", "No row 99999999999 here: this sheet has rows 1 to 16"},
        {"4294967297", "No row 4294967297 here: this sheet has rows 1 to 16"},  // 2^32 + 1 stays itself
    };
    jump("3");
    for (const Case& c : cases) {
        jump(c.answer);
        EXPECT_EQ(row_text(1), c.message) << c.answer;
        EXPECT_EQ(position(), "(3r)") << c.answer;
        h.keys({KEY_LEFT});  // the key that dismisses the message is carried out
        h.keys({KEY_RIGHT});
    }
    EXPECT_EQ(help_error_context, 0);
}

TEST_F(Jump, TheRefusalSetsTheHelpTopicOfTheJump) {
    jump("40");
    EXPECT_EQ(help_error_context, JUMP_HELP_CONTEXT);
}

TEST_F(Jump, ANameOnTheVariableSheetGoesToItsRow) {
    h.keys({';'});  // the variable sheet, upper window, on the Input column
    jump("c");
    EXPECT_EQ(position(), "(3i)");
    jump("zz");
    EXPECT_EQ(row_text(1), "No variable zz on this sheet");
    EXPECT_EQ(position(), "(3i)");
}

TEST_F(Jump, ANameOnTheRuleSheetWalksThroughTheRulesThatUseIt) {
    jump("b");
    EXPECT_EQ(position(), "(2r)");  // the next rule below the cursor that uses b
    jump("b");
    EXPECT_EQ(position(), "(1r)");  // round to the top
    h.keys({KEY_F7, KEY_ENTER});    // the answer offered again
    EXPECT_EQ(position(), "(2r)");
    jump("d");
    EXPECT_EQ(position(), "(3r)");
    jump("e");
    EXPECT_EQ(row_text(1), "No rule uses e");
}

TEST_F(Jump, ANameOnTheUnitSheetGoesToARowConvertingIt) {
    h.keys({'=', 'U'});  // From, To, Multiply by
    for (const char* row : {"in", "ft", "mi"}) {
        h.text(row);
        h.keys({KEY_RIGHT});
        h.text(row[0] == 'i' ? "cm" : "m");
        h.keys({KEY_DOWN, KEY_LEFT});
    }
    h.keys({KEY_HOME});
    jump("m");
    EXPECT_EQ(position(), "(2f)");
    jump("m");
    EXPECT_EQ(position(), "(3f)");
    jump("in");
    EXPECT_EQ(position(), "(1f)");
    jump("yd");
    EXPECT_EQ(row_text(1), "No unit row converts yd");
}

TEST_F(Jump, EscAndAnEmptyAnswerDoNothingAndF2Beeps) {
    h.keys({KEY_F7, KEY_ESC});
    EXPECT_EQ(position(), "(1r)");
    EXPECT_EQ(row_text(1), "");
    h.keys({KEY_F7});
    h.text("12");
    h.keys({KEY_ESC});
    EXPECT_EQ(position(), "(1r)");
    h.keys({KEY_F7, KEY_ENTER});
    EXPECT_EQ(position(), "(1r)");
    EXPECT_EQ(h.beeps(), 0);
    h.keys({KEY_F7, KEY_CANCEL});
    EXPECT_EQ(position(), "(1r)");
    EXPECT_EQ(h.beeps(), 1);
}

TEST_F(Jump, OnASubsheetANumberIsAFormField) {
    h.keys({';', '>'});  // the subsheet of a
    jump("3");
    EXPECT_EQ(position(), "(i)");
    jump("9");
    EXPECT_EQ(row_text(1), "No field 9 here: this sheet has fields 1 to 7");
    jump("a");
    EXPECT_EQ(row_text(1), "Give a field number here, from 1 to 7");
}

TEST_F(Jump, WhileMarkingARangeTheBlockReachesTheRow) {
    h.keys({KEY_F6, '/', 'D'});
    jump("2");
    EXPECT_EQ(row_text(1), "Move cursor to last row to be deleted (2r)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(4).substr(2), "d = c");
}

TEST_F(Jump, TheCommandLeavesTheModelAlone) {
    jump("b");
    EXPECT_EQ(h.line(0).substr(78, 2), "F9");  // as after typing the rules: unsolved, not changed by the jump
    h.keys({KEY_F9});
    jump("d");
    EXPECT_EQ(h.line(0).substr(78, 2), "OK");
}

}  // namespace
