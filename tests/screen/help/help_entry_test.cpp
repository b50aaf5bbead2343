// Help reached the way the user reaches it: F1 or "?" read by the command key
// reader, which opens the topic of the error on display, the menu entry in
// use, or the current field, and then goes on waiting for its key.
#include "screen/help/help_test_support.h"

#include "engine/model/sheet.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"

namespace help_test {
namespace {

class HelpEntryTest : public HelpViewerTest {
protected:
    void SetUp() override {
        HelpViewerTest::SetUp();
        ASSERT_TRUE(sheets_init());
        command_keys_reset();
        install_fixture();
    }

    // Presses the help key, leaves help with Q, then gives "x" to the reader.
    std::string first_line_of_help(KeyCode help_key) {
        script = {help_key, 'Q', 'x'};
        script_next = 0;
        captures.clear();
        read_command_key();
        EXPECT_EQ(key_kind, 0);
        EXPECT_EQ(key_char, 'x');
        consume_key();
        return captures.size() >= 2 ? text_at(captures[1], 3) : "";
    }
};

TEST_F(HelpEntryTest, F1OnAnErrorOpensTheErrorsTopic) {
    help_error_context = 61;
    EXPECT_EQ(first_line_of_help(KEY_F1), "e61 line 1");
    EXPECT_EQ(help_error_context, 0);  // the next key read clears it
}

TEST_F(HelpEntryTest, QuestionMarkInAMenuOpensTheEntrysTopic) {
    command_active = 1;
    help_prompt_context = 413;
    EXPECT_EQ(first_line_of_help('?'), "c413 line 1");
}

TEST_F(HelpEntryTest, F1OnASheetOpensTheFieldsTopic) {
    command_active = 0;
    current_view->column = 2;  // the variable sheet's Name column
    EXPECT_EQ(first_line_of_help(KEY_F1), "pvn line 1");
}

TEST_F(HelpEntryTest, AFailedRulesStatusOpensItsErrorTopic) {
    command_active = 0;
    current_view->sheet = rule_sheet;
    current_view->column = 0;
    RuleRow* rule = alloc_record<RuleRow>();
    rule->status = 3;
    rule_sheet->rows->slots[0] = rule;
    rule_sheet->rows->last = 0;
    current_view->row = 0;
    EXPECT_EQ(first_line_of_help(KEY_F1), "e703 line 1");
}

}  // namespace
}  // namespace help_test
