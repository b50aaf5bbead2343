// The reset commands at the keyboard: each question and its answers, blanking
// every variable's value, emptying the current sheet or a subsheet's
// variable, and clearing everything back to the start-up layout.
#include <string>

#include "engine/core/variable.h"
#include "screen/editing/command_fixture.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"

namespace {

// y = 3*x with x = 2 solved: y in row 1 and x in row 2 of the variable sheet
// (upper window, current), the rule in row 1 of the rule sheet.
class ResetCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        type_rows({"y = 3*x"});
        h.keys({';', KEY_DOWN});
        type_rows({"2"});
        h.keys({KEY_F9});
    }
    std::string input_of(int index) const { return trimmed(h.line(4 + index).substr(3, 9)); }
    std::string output_of(int index) const { return trimmed(h.line(4 + index).substr(21, 9)); }
};

TEST_F(ResetCommands, VariableBlanksInputsAndOutputs) {
    ASSERT_EQ(output_of(0), "6");
    ASSERT_EQ(status_flag(), "OK");
    h.keys({'/', 'R', 'V'});
    EXPECT_NE(find_row("Reset variable values ?"), -1);
    EXPECT_EQ(help_prompt_context, 26);
    h.keys({'Y'});
    EXPECT_EQ(input_of(1), "");
    EXPECT_EQ(output_of(0), "");
    EXPECT_EQ(status_flag(), "F9");
    // The rule and the names stay.
    EXPECT_NE(find_row("y = 3*x", 13), -1);
    EXPECT_NE(h.line(5).find(" x "), std::string::npos);
}

TEST_F(ResetCommands, OnlyYesGoesAhead) {
    for (KeyCode answer : {KeyCode('N'), KEY_ESC, KEY_ENTER}) {
        h.keys({'/', 'R', 'V', answer});
        EXPECT_EQ(input_of(1), "2");
        EXPECT_EQ(status_flag(), "OK");
    }
    int beeps = h.beeps();
    h.keys({'/', 'R', 'S', KEY_F2});
    EXPECT_EQ(h.beeps(), beeps + 1);
    h.keys({'/', 'R', 'A', 'N'});
    EXPECT_EQ(input_of(1), "2");
    EXPECT_NE(find_row("y = 3*x", 13), -1);
}

TEST_F(ResetCommands, SheetEmptiesTheCurrentSheetOnly) {
    h.keys({';', '/', 'R', 'S'});  // the rule sheet
    EXPECT_NE(find_row("Reset current sheet ?"), -1);
    EXPECT_EQ(help_prompt_context, 28);
    h.keys({'Y'});
    EXPECT_EQ(find_row("y = 3*x"), -1);
    EXPECT_EQ(status_flag(), "F9");
    EXPECT_EQ(h.line(0).substr(0, 4), "(1r)");
    EXPECT_EQ(input_of(1), "2");  // the variables are untouched
}

TEST_F(ResetCommands, SheetPutsTheCursorOnRowOne) {
    h.keys({KEY_DOWN, '/', 'R', 'S', 'Y'});
    EXPECT_EQ(h.line(0).substr(0, 4), "(1i)");
    EXPECT_EQ(row_text(4), "");
    EXPECT_EQ(row_text(5), "");
    // The named variables stay in the table for the rule.
    EXPECT_NE(variable_find(intern_name_string("x")), nullptr);
}

TEST_F(ResetCommands, SheetOnASubsheetClearsTheVariable) {
    h.keys({KEY_UP, '>'});  // x's subsheet
    ASSERT_NE(h.line(2).find("VARIABLE: x "), std::string::npos);
    h.keys({'/', 'R', 'S', 'Y'});
    EXPECT_NE(h.line(2).find("VARIABLE: x "), std::string::npos);  // still its subsheet
    EXPECT_EQ(trimmed(h.line(5).substr(29)), "");                  // Input Value
    EXPECT_EQ(h.line(0).substr(0, 3), "(s)");
    h.keys({'<'});
    EXPECT_EQ(input_of(1), "");
    EXPECT_NE(h.line(5).find(" x "), std::string::npos);
}

TEST_F(ResetCommands, AllReturnsToTheStartUpLayout) {
    // A unit, a moved cursor, and the variable sheet in both windows.
    h.keys({KEY_DOWN, KEY_DOWN, KEY_RIGHT, ';', '=', 'U'});
    type_rows({"m"});
    h.keys({'=', 'V', KEY_DOWN});
    h.keys({'/', 'R', 'A'});
    EXPECT_NE(find_row("Reset everything ?"), -1);
    EXPECT_EQ(help_prompt_context, 39);
    h.keys({'Y'});
    EXPECT_EQ(message(), "For Help, type ? or press F1");
    EXPECT_EQ(status_flag(), "OK");
    EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
    EXPECT_NE(h.line(13).find(" RULE SHEET "), std::string::npos);
    EXPECT_EQ(h.line(0).substr(0, 4), "(1r)");
    for (int r = 4; r <= 12; ++r) EXPECT_EQ(row_text(r), "") << r;
    for (int r = 15; r <= 23; ++r) EXPECT_EQ(row_text(r), "") << r;
    // Every variable and every name is gone.
    for (Variable* head : variable_table.buckets) EXPECT_EQ(head, nullptr);
    for (NameEntry* head : name_table.buckets) EXPECT_EQ(head, nullptr);
    // The key that dismisses the message is carried out: typing a rule works
    // as in a fresh program, and the variable sheet's cursor starts afresh.
    type_rows({"b = 2*a"});
    EXPECT_NE(h.line(4).find(" b "), std::string::npos);
    EXPECT_NE(h.line(5).find(" a "), std::string::npos);
    h.keys({';'});
    EXPECT_EQ(h.line(0).substr(0, 4), "(1i)");
    h.keys({'=', 'U'});
    EXPECT_EQ(h.line(0).substr(0, 4), "(1f)");
    EXPECT_EQ(row_text(4), "");
}

}  // namespace
