// Blank fields and Copy fields at the keyboard: one-column marking, fields
// that refuse, form fields, the break key, copying across windows and
// columns, the status " G" copied onto another variable, and a refused
// single copy that returns to the editor.
#include <string>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/system/break_flag.h"
#include "screen/editing/command_fixture.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen_buffer.h"

namespace {

// The variable sheet (upper window) holds y in row 1 and x in row 2, listed
// by the rule "y = 3*x" on the rule sheet (lower window, current).
class BlockCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        type_rows({"y = 3*x"});
    }
    // The Input (columns 3-11), Name (13-19), Output, Unit and Comment
    // (41-78) fields of variable row `index` in the upper window.
    std::string input_of(int index) const { return trimmed(h.line(4 + index).substr(3, 9)); }
    std::string comment_of(int index) const { return trimmed(h.line(4 + index).substr(41, 38)); }
    std::string status_of(int index) const { return h.line(4 + index).substr(0, 2); }
};

TEST_F(BlockCommands, BlankMarksOneColumnAndEmptiesIt) {
    h.keys({';'});  // the variable sheet, Input column of row 1
    type_rows({"2", "4"});
    h.keys({KEY_HOME, '/', 'B'});
    EXPECT_EQ(message(), "Move cursor to last field to be blanked (1i)");
    EXPECT_EQ(help_prompt_context, 33);
    h.keys({KEY_DOWN});
    // Only the Input column is marked.
    uint8_t inverse = swap_nibbles(attr_data);
    EXPECT_EQ(cell_attr(3, 4), inverse);
    EXPECT_EQ(cell_attr(11, 5), inverse);
    EXPECT_NE(cell_attr(0, 5), inverse);
    EXPECT_NE(cell_attr(13, 5), inverse);
    EXPECT_NE(cell_attr(3, 6), inverse);
    // The column cannot change while one column is marked.
    int beeps = h.beeps();
    h.keys({KEY_RIGHT, KEY_TAB});
    EXPECT_EQ(h.beeps(), beeps + 2);
    EXPECT_EQ(message(), "Move cursor to last field to be blanked (2i)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(input_of(0), "");
    EXPECT_EQ(input_of(1), "");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(h.line(0).substr(0, 4), "(1i)");
}

TEST_F(BlockCommands, FieldsThatCannotBeBlankedAreReported) {
    struct Case {
        std::vector<KeyCode> to_column;  // from the rule sheet's Rule column of row 1
    } cases[] = {
        {{';', KEY_RIGHT, KEY_RIGHT}},  // the variable sheet's Output column
        {{KEY_LEFT}},                   // the rule sheet's Status column
    };
    for (const Case& c : cases) {
        h.start();
        type_rows({"y = 3*x"});
        h.keys({KEY_UP});
        h.keys(c.to_column);
        h.keys({'/', 'B', KEY_DOWN, KEY_ENTER});
        EXPECT_EQ(message(), "Block includes field that cannot be blanked");
        EXPECT_EQ(help_error_context, 36);
    }
    // The rule is still there.
    EXPECT_NE(find_row("y = 3*x", 13), -1);
}

TEST_F(BlockCommands, BlankingTheRuleColumnRemovesTheRules) {
    type_rows({"z = 2"});
    h.keys({KEY_HOME, '/', 'B', KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(message(), "");
    EXPECT_EQ(find_row("y = 3*x", 13), -1);
    EXPECT_EQ(find_row("z = 2", 13), -1);
    EXPECT_EQ(status_flag(), "F9");
}

// After a solve the status line says "OK"; blanking one rule (here the
// one that gave x its value) makes the model need a solve again.
TEST_F(BlockCommands, BlankingARuleAfterASolveAsksForF9) {
    type_rows({"x = 2"});
    h.keys({KEY_F9});
    ASSERT_EQ(status_flag(), "OK");
    h.keys({KEY_UP, '/', 'B', KEY_ENTER});
    EXPECT_EQ(find_row("x = 2", 13), -1);
    EXPECT_NE(find_row("y = 3*x", 13), -1);
    EXPECT_EQ(status_flag(), "F9");
}

TEST_F(BlockCommands, BlankOnAFormBlanksFormFields) {
    h.keys({';', KEY_DOWN});
    type_rows({"4"});
    h.keys({KEY_UP, '>', KEY_DOWN, KEY_DOWN});  // x's subsheet, Input Value
    ASSERT_NE(h.line(5).find("4"), std::string::npos);
    h.keys({'/', 'B'});
    EXPECT_EQ(message(), "Move cursor to last field to be blanked (i)");
    h.keys({KEY_UP, KEY_ENTER});  // Input Value and First Guess
    EXPECT_EQ(message(), "");
    EXPECT_EQ(trimmed(h.line(5).substr(29)), "");
    h.keys({'<'});
    EXPECT_EQ(input_of(1), "");
}

TEST_F(BlockCommands, BreakStopsBlanking) {
    h.keys({';'});
    type_rows({"2", "4", "6"});
    h.keys({KEY_HOME, '/', 'B', KEY_DOWN, KEY_DOWN});
    int beeps = h.beeps();
    break_after_polls(2);  // Ctrl-C while the second field is about to be blanked
    h.keys({KEY_ENTER});
    break_after_polls(0);
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(input_of(0), "");
    EXPECT_EQ(input_of(1), "4");
    EXPECT_EQ(input_of(2), "6");
    EXPECT_EQ(break_flag, 0);
}

TEST_F(BlockCommands, CopyOneFieldToAnother) {
    h.keys({';', KEY_DOWN});
    type_rows({"4"});
    h.keys({KEY_UP, '/', 'C'});
    EXPECT_EQ(message(), "Move cursor to last field to be copied (2i)");
    EXPECT_EQ(help_prompt_context, 103);
    h.keys({KEY_ENTER});
    EXPECT_EQ(message(), "Copy; move cursor to destination (2i)");
    EXPECT_EQ(help_prompt_context, 37);
    h.keys({KEY_UP, KEY_ENTER});
    EXPECT_EQ(input_of(0), "4");
    EXPECT_EQ(input_of(1), "4");
    EXPECT_EQ(message(), "");
    // The cursor stays on the destination's first field.
    EXPECT_EQ(h.line(0).substr(0, 4), "(1i)");
}

// The copy carries the value, not the few digits the column shows: 1/3
// arrives with all 17 significant digits.
TEST_F(BlockCommands, CopyKeepsTheValueInFullPrecision) {
    h.keys({';', KEY_DOWN});
    type_rows({"1/3"});
    h.keys({KEY_UP, '/', 'C', KEY_ENTER, KEY_UP, KEY_ENTER});
    ASSERT_EQ(message(), "");
    const Variable* y = variable_find(intern_name_string("y"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->value->number, 1.0 / 3);
    // Into a text field the copy is the number in the full format.
    h.keys({'/', 'C', KEY_ENTER, KEY_DOWN, KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    EXPECT_EQ(comment_of(1), ".3333333333333333");
}

TEST_F(BlockCommands, CopyARangeIntoAnotherColumn) {
    h.keys({';'});
    type_rows({"2.5", "4"});
    h.keys({KEY_HOME, '/', 'C', KEY_DOWN, KEY_ENTER});
    // The destination may be in another column: the Comment column of row 1.
    h.keys({KEY_UP, KEY_TAB});
    EXPECT_EQ(message(), "Copy; move cursor to destination (1c)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(comment_of(0), "2.5");
    EXPECT_EQ(comment_of(1), "4");
}

TEST_F(BlockCommands, CopyingTheGuessStatusMakesAGuess) {
    h.keys({';', KEY_LEFT, 'G'});  // y becomes a guess
    ASSERT_EQ(status_of(0), " G");
    ASSERT_EQ(status_of(1), "  ");
    h.keys({'/', 'C', KEY_ENTER, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(status_of(1), " G");
    EXPECT_EQ(status_of(0), " G");
    EXPECT_EQ(status_flag(), "F9");
}

TEST_F(BlockCommands, CopyStopsAtTheLastRowOfTheSheet) {
    h.keys({KEY_F6, KEY_HOME});
    type_rows({"a = 1", "b = 2", "c = 3"});
    h.keys({KEY_HOME, '/', 'C', KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_PGDN, KEY_UP});
    ASSERT_EQ(message(), "Copy; move cursor to destination (15r)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(4 + 14).substr(2)), "a = 1");
    EXPECT_EQ(trimmed(h.line(4 + 15).substr(2)), "b = 2");
    EXPECT_EQ(trimmed(h.line(4 + 16).substr(2)), "");  // no row 17 on the rule sheet
}

// One field copied into a line field that refuses it: the editor opens on
// the destination with the text and the message, to be corrected.
TEST_F(BlockCommands, RefusedSingleCopyReturnsToTheEditor) {
    h.keys({KEY_UP, '/', 'C', KEY_ENTER});
    // ";" goes to the variable sheet although it is another sheet.
    h.keys({';', KEY_DOWN, KEY_DOWN, KEY_RIGHT});
    ASSERT_EQ(message(), "Copy; move cursor to destination (3n)");
    int beeps = h.beeps();
    h.keys({KEY_ENTER});
    EXPECT_EQ(message(), "(Edit) Invalid name");
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(h.line(6).substr(13, 7), "y = 3*x");
    // Corrected to a name, it is stored.
    h.keys({KEY_EDIT});
    for (int i = 0; i < 7; ++i) h.keys({KEY_BACKSPACE});
    h.text("w");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(6).substr(13, 7)), "w");
}

TEST_F(BlockCommands, RefusedCopyOfSeveralFieldsShowsTheMessage) {
    type_rows({"z = 2"});
    h.keys({KEY_HOME, '/', 'C', KEY_DOWN, KEY_ENTER});
    h.keys({';', KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_ENTER});  // rows 4 and 5, empty
    EXPECT_EQ(message(), "Invalid name");
    EXPECT_EQ(help_error_context, 59);
    // The refused row is left as it was: empty.
    EXPECT_EQ(row_text(7), "");
}

TEST_F(BlockCommands, CopyOntoAnOutputFieldShowsTheMessage) {
    h.keys({';', KEY_DOWN});
    type_rows({"4"});
    h.keys({KEY_UP, '/', 'C', KEY_ENTER, KEY_RIGHT, KEY_RIGHT, KEY_ENTER});
    EXPECT_EQ(message(), "Field reserved for output");
}

}  // namespace
