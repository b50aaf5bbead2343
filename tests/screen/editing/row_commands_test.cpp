// The row commands at the keyboard: marking a range, Insert rows, the Ins
// key, Delete rows and Move rows, with the row limits of the rule sheet (16)
// and the variable sheet (32), and a subsheet whose variable is deleted.
#include <string>

#include "engine/core/variable.h"
#include "screen/editing/command_fixture.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen_buffer.h"

namespace {

class RowCommands : public CommandTest {};

TEST_F(RowCommands, MarkingPromptNamesTheCursorAndTheBlockShowsInverse) {
    rule_sheet_with(4);
    h.keys({KEY_DOWN, '/', 'D'});
    EXPECT_EQ(message(), "Move cursor to last row to be deleted (2r)");
    EXPECT_EQ(help_prompt_context, 31);
    h.keys({KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(message(), "Move cursor to last row to be deleted (4r)");
    // Rows 2 to 4 are marked across the whole line; rows 1 and 5 are not.
    uint8_t inverse = swap_nibbles(attr_data);
    for (int index = 0; index < 5; ++index) {
        bool marked = index >= 1 && index <= 3;
        EXPECT_EQ(cell_attr(0, 4 + index) == inverse, marked) << "row " << index + 1;
        EXPECT_EQ(cell_attr(70, 4 + index) == inverse, marked) << "row " << index + 1;
    }
    // Moving back above the start turns the block around.
    h.keys({KEY_UP, KEY_UP, KEY_UP});
    EXPECT_EQ(message(), "Move cursor to last row to be deleted (1r)");
    EXPECT_EQ(cell_attr(0, 4), inverse);
    EXPECT_EQ(cell_attr(0, 5), inverse);
    EXPECT_NE(cell_attr(0, 6), inverse);
    h.keys({KEY_CANCEL});
    EXPECT_EQ(rules(4), "a1 = 1|a2 = 2|a3 = 3|a4 = 4");
    // Only the user's cursor bar is left, on the Rule column of row 2.
    EXPECT_NE(cell_attr(0, 5), inverse);
    EXPECT_EQ(cell_attr(2, 5), inverse);
    EXPECT_NE(cell_attr(2, 4), inverse);
}

TEST_F(RowCommands, CancelLeavesEverythingAndEscOnlyBeeps) {
    rule_sheet_with(3);
    h.keys({'/', 'D', KEY_DOWN});
    int beeps = h.beeps();
    h.keys({KEY_ESC});
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(message(), "Move cursor to last row to be deleted (2r)");  // still marking
    h.keys({'x'});
    EXPECT_EQ(h.beeps(), beeps + 2);
    h.keys({KEY_F2});
    EXPECT_EQ(h.beeps(), beeps + 3);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(rules(3), "a1 = 1|a2 = 2|a3 = 3");
    // The user's own cursor never moved.
    EXPECT_EQ(h.line(0).substr(0, 4), "(1r)");
}

TEST_F(RowCommands, DeleteRowsClosesTheGapAndMarksTheModelChanged) {
    rule_sheet_with(4);
    h.keys({KEY_F9});
    ASSERT_EQ(status_flag(), "OK");
    h.keys({KEY_DOWN, '/', 'D', KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(rules(4), "a1 = 1|a4 = 4||");
    EXPECT_EQ(status_flag(), "F9");
    EXPECT_EQ(h.line(0).substr(0, 4), "(2r)");
}

TEST_F(RowCommands, DeletingBelowTheLastRowChangesNothingButTheMark) {
    rule_sheet_with(2);
    h.keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, '/', 'D', KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(rules(3), "a1 = 1|a2 = 2|");
}

TEST_F(RowCommands, DeletedNamedVariablesStayForTheRules) {
    // y and x are listed in rows 1 and 2 of the variable sheet.
    type_rows({"y = 3*x"});
    h.keys({';', '/', 'D', KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(row_text(4), "");
    EXPECT_EQ(row_text(5), "");
    EXPECT_NE(variable_find(intern_name_string("x")), nullptr);
    // Entering the rule again lists both once more.
    h.keys({';', KEY_UP, KEY_EDIT, KEY_ENTER});
    EXPECT_EQ(row_text(4).substr(13, 1), "y");
    EXPECT_EQ(row_text(5).substr(13, 1), "x");
}

TEST_F(RowCommands, InsertRowsOpensBlankRowsAtTheLowerEnd) {
    rule_sheet_with(3);
    h.keys({KEY_DOWN, KEY_DOWN, '/', 'I'});
    EXPECT_EQ(message(), "Move cursor to last row of inserted range (3r)");
    EXPECT_EQ(help_prompt_context, 101);
    h.keys({KEY_UP, KEY_ENTER});  // rows 2 to 3: two rows at row 2
    EXPECT_EQ(rules(5), "a1 = 1|||a2 = 2|a3 = 3");
    EXPECT_EQ(status_flag(), "F9");  // from typing the rules
}

// The rule sheet holds 16 rows: with the last rule in row 14 (index 13)
// three more rows would reach the limit; with it in row 13 they fit.
TEST_F(RowCommands, InsertRowsCountsAgainstTheRuleSheetLimit) {
    struct Case {
        int rules;
        bool fits;
    } cases[] = {{14, false}, {13, true}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        h.start();
        rule_sheet_with(c.rules);
        h.keys({'/', 'I', KEY_DOWN, KEY_DOWN, KEY_ENTER});
        if (c.fits) {
            EXPECT_EQ(message(), "");
            EXPECT_EQ(rules(4), "|||a1 = 1");
            std::string rule = "a";
            rule += std::to_string(c.rules) + " = " + std::to_string(c.rules);
            EXPECT_EQ(rule_at(c.rules + 2), rule);
        } else {
            EXPECT_EQ(message(), "Not enough rows available on sheet");
            EXPECT_EQ(help_error_context, 38);
            EXPECT_EQ(rule_at(0), "a1 = 1");
        }
    }
}

TEST_F(RowCommands, InsKeyInsertsOneRowAtTheCursor) {
    type_rows({"y = 3*x"});
    h.keys({';', KEY_INS});
    EXPECT_EQ(row_text(4), "");
    EXPECT_EQ(row_text(5).substr(13, 1), "y");
    EXPECT_EQ(row_text(6).substr(13, 1), "x");
}

TEST_F(RowCommands, InsOnAFullVariableSheetIsRefused) {
    // A value typed into row 32 uses the last row.
    h.keys({';', KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN});
    ASSERT_EQ(h.line(0).substr(0, 5), "(32i)");
    h.text("5");
    h.keys({KEY_ENTER, KEY_HOME, KEY_INS});
    EXPECT_EQ(message(), "Not enough rows available on sheet");
    // Row 31 still holds the value: nothing was pushed off the sheet.
    h.keys({KEY_END});
    EXPECT_EQ(h.line(0).substr(0, 5), "(32i)");
    EXPECT_NE(h.line(0).find("5"), std::string::npos);
}

TEST_F(RowCommands, RowCommandsBeepOnAForm) {
    type_rows({"y = 3*x"});
    h.keys({';', '>'});
    ASSERT_NE(h.line(2).find("VARIABLE: y"), std::string::npos);
    for (KeyCode command : {'D', 'I', 'M'}) {
        int beeps = h.beeps();
        h.keys({'/', command});
        EXPECT_EQ(h.beeps(), beeps + 1);
        EXPECT_EQ(message(), "");
    }
    int beeps = h.beeps();
    h.keys({KEY_INS});
    EXPECT_EQ(h.beeps(), beeps + 1);
}

TEST_F(RowCommands, MoveRowsUpPutsTheBlockAtTheDestination) {
    rule_sheet_with(4);
    h.keys({KEY_DOWN, KEY_DOWN, '/', 'M'});
    EXPECT_EQ(message(), "Move cursor to last row to be moved (3r)");
    h.keys({KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(message(), "Move; move cursor to destination (3r)");
    EXPECT_EQ(help_prompt_context, 30);
    h.keys({KEY_HOME});
    EXPECT_EQ(message(), "Move; move cursor to destination (1r)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(rules(4), "a3 = 3|a4 = 4|a1 = 1|a2 = 2");
}

TEST_F(RowCommands, MoveRowsDownPutsTheBlocksFirstRowAtTheDestination) {
    rule_sheet_with(5);
    h.keys({'/', 'M', KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(rules(5), "a3 = 3|a4 = 4|a5 = 5|a1 = 1|a2 = 2");
    // A destination on the block's first row moves nothing.
    h.keys({'/', 'M', KEY_ENTER, KEY_ENTER});
    EXPECT_EQ(rules(5), "a3 = 3|a4 = 4|a5 = 5|a1 = 1|a2 = 2");
}

TEST_F(RowCommands, MoveRowsPastTheLimitIsRefused) {
    rule_sheet_with(3);
    // Row 1 to row 16: the rows after it up to row 16 would come from past the end.
    h.keys({'/', 'M', KEY_ENTER, KEY_PGDN});
    ASSERT_EQ(message(), "Move; move cursor to destination (16r)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(message(), "Not enough rows available on sheet");
    EXPECT_EQ(rules(3), "a1 = 1|a2 = 2|a3 = 3");
    // Row 1 to row 15 fits.
    h.keys({KEY_HOME, '/', 'M', KEY_ENTER, KEY_PGDN, KEY_UP, KEY_ENTER});
    EXPECT_EQ(message(), "");
    EXPECT_EQ(rules(3), "a2 = 2|a3 = 3|");
    EXPECT_EQ(rule_at(14), "a1 = 1");
}

TEST_F(RowCommands, MarkingSwitchesOnlyToAWindowOfTheSameSheet) {
    rule_sheet_with(3);
    h.keys({'/', 'W', 'V'});  // the variable sheet in a second window, current
    h.keys({';'});            // back to the rule sheet
    h.keys({'/', 'D'});
    int beeps = h.beeps();
    h.keys({';'});
    EXPECT_EQ(h.beeps(), beeps + 1);
    h.keys({KEY_F2});
    // With the rule sheet in both windows the cursor may go over.
    h.keys({';', '=', 'R', ';', KEY_DOWN, '/', 'D', ';'});
    EXPECT_EQ(message(), "Move cursor to last row to be deleted (1r)");
    h.keys({KEY_ENTER});
    // Rows 1 to 2 are gone from the sheet in both windows.
    EXPECT_EQ(rule_at(0), "a3 = 3");
}

// A variable's subsheet open in the other window loses its subject when the
// variable's row is deleted: every edit there is refused.
TEST_F(RowCommands, DeletedVariableLeavesItsSubsheetWithoutSubject) {
    type_rows({"y = 3*x"});
    h.keys({';', KEY_DOWN, '>'});  // x's subsheet in the upper window
    ASSERT_NE(h.line(2).find("VARIABLE: x "), std::string::npos);
    h.keys({';', '=', 'V', KEY_DOWN});  // the variable sheet below, on x
    ASSERT_EQ(h.line(0).substr(0, 4), "(2i)");
    h.keys({'/', 'D', KEY_ENTER});
    EXPECT_EQ(h.line(2).find("VARIABLE: x"), std::string::npos);
    h.keys({';', KEY_DOWN, KEY_DOWN, '5'});
    EXPECT_EQ(message(), "Object deleted; subsheet no longer accessible");
    EXPECT_EQ(help_error_context, 57);
    // The commands that change the subsheet are refused too.
    h.keys({'/', 'B'});
    EXPECT_EQ(message(), "Object deleted; subsheet no longer accessible");
    h.keys({'/', 'R', 'S'});
    EXPECT_EQ(message(), "Object deleted; subsheet no longer accessible");
    // The rule still finds x.
    EXPECT_NE(variable_find(intern_name_string("x")), nullptr);
}

}  // namespace
