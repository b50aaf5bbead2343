// The model file writer: the exact bytes it writes, and what each kind of
// save includes.
#include <unistd.h>

#include "engine/storage/storage_fixture.h"

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

using ModelWriter = StorageTest;

// x = 2 ft shown in inches, y blank, 1 ft = 12 in, y = 3*x; the variable
// sheet's window current and on top, the rule sheet below.
void build_small_model(StorageTest& t) {
    ASSERT_EQ(t.enter('v', 0, 'n', "x"), 0);
    ASSERT_EQ(t.enter('r', 0, 'r', "y = 3*x"), 0);
    ASSERT_EQ(t.enter('u', 0, 'f', "ft"), 0);
    ASSERT_EQ(t.enter('u', 0, 't', "in"), 0);
    ASSERT_EQ(t.enter('u', 0, 'm', "12"), 0);
    ASSERT_EQ(t.enter_form(0, 'u', "ft"), 0);
    ASSERT_EQ(t.enter_form(0, 'd', "in"), 0);
    ASSERT_EQ(t.enter('v', 0, 'i', "24"), 0);  // 24 in is 2 ft
    sheet_command('r');
    current_view->row = 0;
    current_view->column = 1;
    switch_window();
    sheet_command('v');
    current_view->row = 0;
    current_view->column = 1;
}

TEST_F(ModelWriter, SmallModelByteForByte) {
    build_small_model(*this);
    ASSERT_EQ(save("SMALL.QV"), 1);
    EXPECT_EQ(file_bytes("SMALL.QV"),
              crlf({"QV!2", "=v", "#1", ":n", "x", ":v", "2", ":s", "i", ":u", "ft", ":d", "in", "#2", ":n", "y",
                    ":s", "b", "=u", "#1", ":f", "ft", ":t", "in", ":m", "12", "=r", "#1", ":r", "y = 3*x",
                    "%Tv,f,0,1,0,1,0", "%Or,f,0,1,0,1,0"}));
}

TEST_F(ModelWriter, EveryVariableFieldInItsOrder) {
    ASSERT_EQ(enter('v', 0, 'n', "rate"), 0);
    ASSERT_EQ(enter_form(0, 'u', "s"), 0);
    ASSERT_EQ(enter_form(0, 'd', "ms"), 0);
    ASSERT_EQ(enter('v', 0, 'c', "time per step"), 0);
    ASSERT_EQ(enter_form(0, 'f', "0.25"), 0);  // no unit sheet: kept as typed
    ASSERT_EQ(enter('v', 0, 's', "G"), 0);
    ASSERT_EQ(enter('v', 1, 'n', "colour"), 0);
    ASSERT_EQ(enter('v', 1, 'i', "'red"), 0);
    ASSERT_EQ(enter('v', 2, 'i', "1/3"), 0);  // an unnamed variable
    ASSERT_EQ(save("VARS.QV", SAVE_VARIABLES), 1);
    EXPECT_EQ(file_bytes("VARS.QV"),
              crlf({"QV!2", "=v", "#1", ":n", "rate", ":v", ".25", ":s", "g", ":u", "s", ":d", "ms", ":c",
                    "time per step", ":f", ".25", "#2", ":n", "colour", ":v", "'red", ":s", "i"}));
    ASSERT_EQ(save("ALL.QV"), 1);
    std::string all = file_bytes("ALL.QV");
    // The whole model keeps the unnamed variable, with an empty name line.
    EXPECT_NE(all.find(crlf({"#3", ":n", "", ":v", ".3333333333333333", ":s", "i"})), std::string::npos) << all;
}

TEST_F(ModelWriter, StatusLettersByValueType) {
    struct Case {
        int16_t type;
        const char* letter;
        bool value_written;
    } cases[] = {
        {VALUE_INPUT, "i", true},      {VALUE_GUESS, "g", true},     {VALUE_COMPUTED, "o", true},
        {VALUE_ERROR, "o", true},      {VALUE_OVERDEFINED, "o", true}, {VALUE_OVERDEFINED_INPUT, "i", true},
        {VALUE_UNKNOWN, "b", false},   {VALUE_FAILED, "b", false},
    };
    for (const Case& c : cases) {
        fresh_program();
        ASSERT_EQ(enter('v', 0, 'n', "a"), 0);
        variable("a")->value->number = 7.5;
        variable("a")->value->type = c.type;
        ASSERT_EQ(save("S.QV", SAVE_VARIABLES), 1);
        std::string expected = c.value_written ? crlf({"QV!2", "=v", "#1", ":n", "a", ":v", "7.5", ":s", c.letter})
                                               : crlf({"QV!2", "=v", "#1", ":n", "a", ":s", c.letter});
        EXPECT_EQ(file_bytes("S.QV"), expected) << "type " << c.type;
    }
}

TEST_F(ModelWriter, UnitAndRuleFieldsOnlyWhenTheySaySomething) {
    ASSERT_EQ(enter('u', 0, 'f', "C"), 0);
    ASSERT_EQ(enter('u', 0, 't', "F"), 0);
    ASSERT_EQ(enter('u', 0, 'm', "1.8"), 0);
    ASSERT_EQ(enter('u', 0, 'a', "32"), 0);
    ASSERT_EQ(enter('u', 2, 'f', "km"), 0);  // row 2 left empty between
    ASSERT_EQ(enter('r', 0, 'r', "\"a comment"), 0);
    ASSERT_EQ(enter('r', 1, 'r', "a = b + 1"), 0);
    ASSERT_EQ(enter('r', 1, 's', "C"), 0);  // cancelled
    ASSERT_EQ(enter('r', 3, 'r', "IF a > 0 THEN c = a"), 0);
    ASSERT_EQ(save("U.QV", SAVE_UNITS), 1);
    EXPECT_EQ(file_bytes("U.QV"), crlf({"QV!2", "=u", "#1", ":f", "C", ":t", "F", ":m", "1.8", ":a", "32", "#3",
                                        ":f", "km"}));
    ASSERT_EQ(save("R.QV"), 1);
    std::string all = file_bytes("R.QV");
    EXPECT_NE(all.find(crlf({"=r", "#1", ":r", "\"a comment", ":s", "C", "#2", ":r", "a = b + 1", ":s", "C", "#4",
                             ":r", "IF a > 0 THEN c = a"}) + "%B"),
              std::string::npos)
        << all;
}

TEST_F(ModelWriter, WindowLinesDescribeBothWindowsAndSubsheets) {
    ASSERT_EQ(enter('v', 2, 'n', "x"), 0);
    // The start-up layout: variable sheet above, rule sheet below and current.
    sheet_command('r');
    switch_window();
    sheet_command('v');
    current_view->row = 2;
    current_view->column = 1;
    ASSERT_EQ(enter_subsheet(), 0);
    current_view->row = 2;
    switch_window();  // the rule sheet's window, below, is current
    ASSERT_EQ(save("W.QV"), 1);
    std::string all = file_bytes("W.QV");
    std::string windows = all.substr(all.find("%"));
    EXPECT_EQ(windows, crlf({"%Br,f,0,1,0,1,0", "%Ov,f,2,1,0,1,0>t,2,0,0,8,0"}));
}

TEST_F(ModelWriter, OneWindowWritesOneLine) {
    ASSERT_EQ(window_command('1'), 0);
    ASSERT_EQ(save("ONE.QV"), 1);
    EXPECT_EQ(file_bytes("ONE.QV"), crlf({"QV!2", "=v", "=u", "=r", "%Tr,f,0,1,0,1,0"}));
}

TEST_F(ModelWriter, BreakStopsTheWritingAndLeavesTheOldFile) {
    ASSERT_EQ(enter('r', 0, 'r', "a = 1"), 0);
    break_after_polls(3);
    EXPECT_EQ(save("NEW.QV"), 0);
    EXPECT_EQ(access("NEW.QV", F_OK), -1) << "an interrupted save of a new file leaves nothing";
    take_break();
    write_lines("OLD.QV", {"QV!2", "=r"});
    break_after_polls(3);
    EXPECT_EQ(save("OLD.QV"), 0);
    EXPECT_EQ(file_bytes("OLD.QV"), crlf({"QV!2", "=r"}));
}

}  // namespace

namespace {

// Texts that reach a row without the field editor (which refuses these
// keys) may still hold a line feed, a carriage return or Ctrl-Z: the writer
// writes each as a blank, so the file keeps its records and loads back whole.
TEST_F(ModelWriter, LineEndsAndCtrlZInATextAreWrittenAsBlanks) {
    ASSERT_EQ(enter('v', 0, 'n', "x"), 0);
    ASSERT_EQ(enter('v', 0, 'c', "note\n=r\n#9"), 0);
    ASSERT_EQ(enter('v', 1, 'n', "y"), 0);
    ASSERT_EQ(enter('v', 1, 'c', "cut\x1Ahere\r"), 0);
    ASSERT_EQ(enter('u', 0, 'f', "f\rt"), 0);
    ASSERT_EQ(save("CTRL.QV"), 1);
    EXPECT_EQ(file_bytes("CTRL.QV"),
              crlf({"QV!2", "=v", "#1", ":n", "x", ":s", "b", ":c", "note =r #9", "#2", ":n", "y", ":s", "b", ":c",
                    "cut here ", "=u", "#1", ":f", "f t", "=r", "%Bu,f,0,0,0,1,0", "%Ov,f,0,1,0,1,0"}));
    fresh_program();
    ASSERT_EQ(load("CTRL.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(variable_sheet), 1);
    EXPECT_EQ(sheet_recount(rule_sheet), -1);
    EXPECT_EQ(drawn(&variable_sheet->sheetClass->columns[5], sheet_get_row(variable_sheet, 0)), "note =r #9");
}

}  // namespace
