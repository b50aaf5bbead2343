// Examine at the keyboard: a variable's kind and value, an expression's
// value with the kept expression offered again, the current field copied as
// the expression, and the refusals, all on the prompt line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/variable.h"
#include "engine/model/sheet.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"

namespace {

class Examine : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }

    std::string row_text(int r) const {
        std::string s = h.line(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int find_row(const std::string& needle, int from = 0) const {
        for (int r = from; r < 25; ++r)
            if (h.line(r).find(needle) != std::string::npos) return r;
        return -1;
    }
    void type_line(const char* text) {
        h.text(text);
        h.keys({KEY_ENTER});
    }
    // "/" E V, the name, Enter: the prompt line that answers.
    std::string examine_variable(const char* name) {
        h.keys({'/', 'E', 'V'});
        type_line(name);
        return row_text(1);
    }
    std::string examine_expression(const char* text) {
        h.keys({'/', 'E', 'E'});
        type_line(text);
        return row_text(1);
    }
    // The rule "y = 3*x" lists y and x; x gets the input 2. The variable
    // sheet (upper window) is then current, its cursor on x's Input.
    void input_model() {
        type_line("y = 3*x");
        h.keys({';', KEY_DOWN});
        type_line("2");
    }

    AppHarness h;
};

TEST_F(Examine, VariablePromptAndTheKindsOfValue) {
    input_model();
    h.keys({'/', 'E', 'V'});
    EXPECT_EQ(row_text(1), "Variable:");
    EXPECT_EQ(help_prompt_context, 91);
    h.text("x");
    EXPECT_EQ(row_text(1), "Variable: x");
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(1), "Input value: 2");

    h.keys({KEY_ESC});  // dismissed; Esc does nothing on a sheet
    EXPECT_EQ(examine_variable("y"), "Undefined value");  // listed, never given a value

    h.keys({KEY_ESC, KEY_F9});
    EXPECT_EQ(examine_variable("y"), "Output value: 6");

    // y made a guess of 4: an input first, then G on its Status column.
    h.keys({KEY_ESC, KEY_UP});
    type_line("4");
    h.keys({KEY_LEFT, 'g'});
    EXPECT_EQ(h.line(find_row(" y ", 2)).substr(0, 5), " G 4 ");
    EXPECT_EQ(examine_variable("y"), "Guess value: 4");
}

TEST_F(Examine, ValueInFullPrecisionAndInTheCalculationUnit) {
    input_model();
    type_line("1/3");  // x's Input: the sheet shows it cut to the column
    EXPECT_EQ(examine_variable("x"), "Input value: .3333333333333333");
}

TEST_F(Examine, ValueInTheCalculationUnit) {
    // The unit sheet: 1 m is 100 cm.
    h.keys({'=', 'U'});
    type_line("m");
    h.keys({KEY_RIGHT});
    type_line("cm");
    h.keys({KEY_RIGHT});
    type_line("100");
    // x shown in cm, calculated in m; 250 typed on its subsheet.
    h.keys({'=', 'V', KEY_RIGHT});
    type_line("x");
    h.keys({KEY_RIGHT, KEY_RIGHT});
    type_line("cm");
    h.keys({'>', KEY_END, KEY_UP});
    type_line("m");
    h.keys({KEY_HOME, KEY_DOWN, KEY_DOWN});
    type_line("250");
    EXPECT_NE(h.line(0).find("250"), std::string::npos) << h.line(0);
    EXPECT_EQ(examine_variable("x"), "Input value: 2.5");
}

TEST_F(Examine, VariableRefusals) {
    struct Case {
        const char* name;
        const char* message;
        int help;
    } cases[] = {
        {"never", "Variable does not exist", 83},
        {"1abc", "Invalid name", 59},
        {"", "Variable does not exist", 83},
    };
    for (const Case& c : cases) {
        int beeps = h.beeps();
        EXPECT_EQ(examine_variable(c.name), c.message) << c.name;
        EXPECT_EQ(h.attrs(1), "47x80") << c.name;  // shown as an error
        EXPECT_EQ(help_error_context, c.help) << c.name;
        EXPECT_EQ(h.beeps(), beeps + 1) << c.name;
        h.keys({KEY_ESC});
    }
}

TEST_F(Examine, ExpressionValueAndTheKeptExpression) {
    h.keys({'/', 'E', 'E'});
    EXPECT_EQ(row_text(1), "Expression:");
    EXPECT_EQ(help_prompt_context, 92);
    type_line("2*3");
    EXPECT_EQ(row_text(1), "Value: 6");
    EXPECT_EQ(h.attrs(1), "17x80");  // information, not an error

    // The kept expression is offered; Enter evaluates it again.
    h.keys({KEY_ESC, '/', 'E', 'E'});
    EXPECT_EQ(row_text(1), "Expression: 2*3");
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(1), "Value: 6");

    // A character starts a new expression.
    h.keys({KEY_ESC, '/', 'E', 'E'});
    type_line("7-5");
    EXPECT_EQ(row_text(1), "Value: 2");

    // A command key edits the kept one: End, then one more digit.
    h.keys({KEY_ESC, '/', 'E', 'E', KEY_END});
    type_line("0");
    EXPECT_EQ(row_text(1), "Value: -43");
}

TEST_F(Examine, EnterEvaluatesTheKeptExpressionWithTodaysValues) {
    input_model();
    EXPECT_EQ(examine_expression("x*10 \"ten times"), "Value: 20");
    h.keys({KEY_ESC});
    type_line("3");  // x's Input
    h.keys({'/', 'E', 'E'});
    EXPECT_EQ(row_text(1), "Expression: x*10 \"ten times");  // kept as typed
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(1), "Value: 30");
}

TEST_F(Examine, ExpressionRefusals) {
    struct Case {
        const char* text;
        const char* message;
        int help;
    } cases[] = {
        {"1/0", "Division by zero", 703},
        {"2*", "Missing operand", 2},
        {"\"only a remark", "Expression cannot be evaluated", 68},
        {"'", "Empty symbolic value", 65},
        {"nobody + 1", "Expression cannot be evaluated", 68},
    };
    for (const Case& c : cases) {
        int beeps = h.beeps();
        EXPECT_EQ(examine_expression(c.text), c.message) << c.text;
        EXPECT_EQ(h.attrs(1), "47x80") << c.text;
        EXPECT_EQ(help_error_context, c.help) << c.text;
        EXPECT_EQ(h.beeps(), beeps + 1) << c.text;
        h.keys({KEY_ESC});
    }
    // A name met in an expression enters the variable table, not the sheet.
    EXPECT_EQ(find_row("nobody"), -1);
    EXPECT_EQ(examine_variable("nobody"), "Undefined value");
}

TEST_F(Examine, SymbolicValue) {
    EXPECT_EQ(examine_expression("'red"), "Value: 'red");
}

TEST_F(Examine, CancelAtThePromptChangesNothing) {
    h.keys({'/', 'E', 'E'});
    type_line("2*3");
    h.keys({KEY_ESC});
    int beeps = h.beeps();
    h.keys({'/', 'E', 'E', '9', KEY_CANCEL});
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_EQ(row_text(1), "");
    h.keys({'/', 'E', 'E'});
    EXPECT_EQ(row_text(1), "Expression: 9");  // what was typed stays the kept text
    h.keys({KEY_CANCEL, '/', 'E', 'V', KEY_CANCEL});
    EXPECT_EQ(h.beeps(), beeps + 3);
    EXPECT_EQ(row_text(1), "");
}

TEST_F(Examine, TheKeyThatDismissesTheAnswerIsCarriedOut) {
    examine_expression("2*3");
    h.keys({'/'});
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST_F(Examine, CopyTakesTheFieldInFullPrecision) {
    input_model();
    type_line("2/3");  // x's Input, drawn cut to its column on the sheet
    h.keys({'/', 'E', 'C'});
    EXPECT_EQ(row_text(1), "Expression: .6666666666666666");
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(1), "Value: .6666666666666666");

    // The rule y = 3*x, solved, copied from the rule sheet: the comparison holds.
    h.keys({KEY_ESC, KEY_F9, ';', '/', 'E', 'C'});
    EXPECT_EQ(row_text(1), "Expression: y = 3*x");
    h.keys({KEY_ENTER});
    EXPECT_EQ(row_text(1), "Value: 1");

    // An empty row gives an empty expression.
    h.keys({KEY_ESC, KEY_DOWN, '/', 'E', 'C'});
    EXPECT_EQ(row_text(1), "Expression:");
}

}  // namespace
