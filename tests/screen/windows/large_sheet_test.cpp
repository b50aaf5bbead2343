// The full-screen program on a large model (--large): the chain of 10,000
// rules "x1 = x0 + 1" to "x10000 = x9999 + 1", x0 an input of 0 and x0 to
// x10000 listed on the variable sheet in that order. F7 reaches row 9,000;
// the row and block commands, marking, printing and solving work there; a
// row past the model is refused. With large models off nothing of this
// changes the program (the other screen tests).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/model/model_limits.h"
#include "engine/system/printer.h"
#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

constexpr int RULES = 10000;

std::string chain_model(int rules = RULES) {
    std::ostringstream out;
    out << "QV!2\r\n=v\r\n#1\r\n:n\r\nx0\r\n:v\r\n0\r\n:s\r\ni\r\n";
    for (int i = 1; i <= rules; ++i) out << '#' << (i + 1) << "\r\n:n\r\nx" << i << "\r\n";
    out << "=r\r\n";
    for (int i = 1; i <= rules; ++i) out << '#' << i << "\r\n:r\r\nx" << i << " = x" << (i - 1) << " + 1\r\n";
    return out.str();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LargeSheet : public ::testing::Test {
protected:
    void SetUp() override {
        printer_set_command("zavrin-no-such-spooler");
        std::ofstream(dir.path() + "/CHAIN.QV", std::ios::binary) << chain_model();
        HarnessOptions options;
        options.large = true;
        options.args = {"CHAIN.QV"};
        h.start(options);
        h.keys({KEY_F6});  // the rule sheet in one window: rows on screen lines 4 to 23
    }
    void TearDown() override { printer_set_command(nullptr); }

    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string row_text(int r) const { return trimmed(h.line(r)); }
    void jump(const std::string& answer) {
        h.keys({KEY_F7});
        h.text(answer.c_str());
        h.keys({KEY_ENTER});
    }
    std::string position() const { return h.line(0).substr(0, h.line(0).find(')') + 1); }
    // The screen line that shows the cursor row, found by its rule text.
    int line_showing(const std::string& text) const {
        for (int r = 4; r < 24; ++r)
            if (h.line(r).find(text) != std::string::npos) return r;
        return -1;
    }
    std::string rule_on(int line) const { return trimmed(h.line(line).substr(2)); }

    ScopedWorkDir dir;
    AppHarness h;
};

TEST_F(LargeSheet, TheWholeModelLoadsWithLargeOn) {
    EXPECT_EQ(large_models, 1);
    EXPECT_EQ(row_text(1), "");
    h.keys({KEY_END});
    EXPECT_EQ(position(), "(10000r)");
    EXPECT_EQ(rule_on(line_showing("x10000 =")), "x10000 = x9999 + 1");
}

TEST_F(LargeSheet, F7GoesToRow9000AndTheWindowShowsIt) {
    jump("9000");
    EXPECT_EQ(position(), "(9000r)");
    EXPECT_EQ(h.line(0).substr(0, 31), "(9000r) Rule: x9000 = x8999 + 1");
    int line = line_showing("x9000 = x8999 + 1");
    ASSERT_GT(line, 0);
    EXPECT_EQ(rule_on(line - 1), "x8999 = x8998 + 1");
    EXPECT_EQ(rule_on(line + 1), "x9001 = x9000 + 1");
    h.keys({KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(position(), "(9002r)");
    h.keys({KEY_PGDN});
    EXPECT_EQ(position(), "(9020r)");
    h.keys({KEY_PGUP, KEY_PGUP});
    EXPECT_EQ(position(), "(8984r)");
}

TEST_F(LargeSheet, ARowPastTheModelIsRefusedWithItsRange) {
    jump("10001");
    EXPECT_EQ(position(), "(10001r)");  // the empty row after the last rule
    jump("10002");
    EXPECT_EQ(row_text(1), "No row 10002 here: this sheet has rows 1 to 10001");
    EXPECT_EQ(position(), "(10001r)");
}

TEST_F(LargeSheet, NamesOnTheRuleAndVariableSheets) {
    jump("x8999");  // the rule that computes it, then the one that uses it
    EXPECT_EQ(position(), "(8999r)");
    h.keys({KEY_F7, KEY_ENTER});
    EXPECT_EQ(position(), "(9000r)");
    h.keys({KEY_F7, KEY_ENTER});
    EXPECT_EQ(position(), "(8999r)");  // round to the top again
    jump("nothing");
    EXPECT_EQ(row_text(1), "No rule uses nothing");
    h.keys({'=', 'V'});
    jump("x9000");
    EXPECT_EQ(position(), "(9001i)");
    EXPECT_EQ(h.line(0).substr(0, 13), "(9001i) Input");
}

TEST_F(LargeSheet, InsAndDeleteAtRow9000) {
    jump("9000");
    h.keys({KEY_INS});
    EXPECT_EQ(h.line(0).substr(0, 15), "(9000r) Rule:  ");
    EXPECT_EQ(rule_on(line_showing("x9000 =") - 1), "");  // the blank row above it
    h.keys({KEY_DOWN});
    EXPECT_EQ(h.line(0).substr(0, 31), "(9001r) Rule: x9000 = x8999 + 1");
    h.keys({KEY_UP, '/', 'D', KEY_ENTER});
    EXPECT_EQ(h.line(0).substr(0, 31), "(9000r) Rule: x9000 = x8999 + 1");
    h.keys({KEY_END});
    EXPECT_EQ(position(), "(10000r)");
}

TEST_F(LargeSheet, InsertDeleteAndMoveRangesAtRow9000) {
    jump("9000");
    h.keys({'/', 'I', KEY_DOWN, KEY_DOWN, KEY_ENTER});  // three blank rows at 9000
    h.keys({KEY_END});
    EXPECT_EQ(position(), "(10003r)");
    jump("9000");
    h.keys({'/', 'D'});
    jump("9002");  // F7 while marking: the block reaches row 9002
    EXPECT_EQ(row_text(1), "Move cursor to last row to be deleted (9002r)");
    h.keys({KEY_ENTER});
    EXPECT_EQ(h.line(0).substr(0, 31), "(9000r) Rule: x9000 = x8999 + 1");
    // Rows 9000 and 9001 to row 2: 1, 9000, 9001, 2, ...
    h.keys({'/', 'M', KEY_DOWN, KEY_ENTER});
    jump("2");
    h.keys({KEY_ENTER, KEY_HOME});
    EXPECT_EQ(rule_on(4), "x1 = x0 + 1");
    EXPECT_EQ(rule_on(5), "x9000 = x8999 + 1");
    EXPECT_EQ(rule_on(6), "x9001 = x9000 + 1");
    EXPECT_EQ(rule_on(7), "x2 = x1 + 1");
    jump("9002");
    EXPECT_EQ(h.line(0).substr(0, 31), "(9002r) Rule: x9002 = x9001 + 1");
    jump("9001");
    EXPECT_EQ(h.line(0).substr(0, 31), "(9001r) Rule: x8999 = x8998 + 1");
    // And back down: rows 2 and 3 to row 9000, where the first of them
    // lands, put them before x9002 again.
    jump("2");
    h.keys({'/', 'M', KEY_DOWN, KEY_ENTER});
    jump("9000");
    h.keys({KEY_ENTER});
    for (int row : {2, 8999, 9000, 9001, 10000}) {
        jump(std::to_string(row));
        std::string rule = "x" + std::to_string(row) + " = x" + std::to_string(row - 1) + " + 1";
        std::string shown = "(" + std::to_string(row) + "r) Rule: " + rule;
        EXPECT_EQ(h.line(0).substr(0, shown.size()), shown) << row;
    }
}

TEST_F(LargeSheet, CopyAndBlankFieldsAtRow9000) {
    h.keys({'=', 'V'});
    jump("9001");  // x9000's Input
    h.text("5");
    h.keys({KEY_ENTER});
    h.keys({'/', 'C', KEY_ENTER, KEY_DOWN, KEY_ENTER});  // onto x9001's Input
    EXPECT_EQ(h.line(0).substr(0, 16), "(9002i) Input: 5");
    h.keys({'/', 'B', KEY_UP, KEY_ENTER});  // both inputs blanked
    EXPECT_EQ(h.line(0).substr(0, 16), "(9002i) Input:  ");
    h.keys({KEY_UP});
    EXPECT_EQ(h.line(0).substr(0, 16), "(9001i) Input:  ");
}

TEST_F(LargeSheet, F9SolvesTheChainAndTheOutputsShow) {
    h.keys({KEY_F9});
    EXPECT_EQ(h.line(0).substr(78, 2), "OK");
    h.keys({'=', 'V'});
    jump("x10000");
    h.keys({KEY_RIGHT, KEY_RIGHT});
    EXPECT_EQ(h.line(0).substr(0, 23), "(10001o) Output: 10000 ");
}

TEST_F(LargeSheet, F8AfterTheSolveCountsEveryRule) {
    h.keys({KEY_F9, KEY_F8});
    EXPECT_NE(h.screen().find("10000"), std::string::npos) << h.screen();
    h.keys({'Q'});
    EXPECT_NE(h.line(2).find("RULE SHEET"), std::string::npos);
}

TEST_F(LargeSheet, PrintingRowsAt9000) {
    jump("9000");
    h.keys({'/', 'P', KEY_DOWN, KEY_DOWN, KEY_ENTER});
    std::string printed = read_file("LPT1.PRN");
    EXPECT_NE(printed.find("* x9000 = x8999 + 1\r\n* x9001 = x9000 + 1\r\n* x9002 = x9001 + 1\r\n"),
              std::string::npos);
}

// Which of --large and ZAVRIN.CFG's L lets a model of 20 rules load from the
// command line: either turns large models on, and --large wins over "L: N".
TEST(LargeSetting, CommandLineAndConfigurationFile) {
    struct Case {
        bool option;
        const char* configuration;  // null: no ZAVRIN.CFG
        bool loads;
    } cases[] = {
        {false, nullptr, false}, {true, nullptr, true},   {false, "L: Y", true},
        {false, "L: N", false},  {true, "L: N", true},    {true, "L: Y", true},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        std::ofstream(dir.path() + "/TWENTY.QV", std::ios::binary) << chain_model(20);
        if (c.configuration) dir.write("ZAVRIN.CFG", {c.configuration});
        HarnessOptions options;
        options.large = c.option;
        options.args = {"TWENTY.QV"};
        AppHarness h;
        h.start(options);
        std::string label = std::string(c.option ? "--large " : "") + (c.configuration ? c.configuration : "");
        EXPECT_EQ(large_models, c.loads ? 1 : 0) << label;
        if (c.loads) {
            EXPECT_EQ(h.line(1).find("Incomplete load"), std::string::npos) << label;
            h.keys({KEY_END});
            EXPECT_EQ(h.line(0).substr(0, 29), "(20r) Rule: x20 = x19 + 1    ") << label;
        } else {
            EXPECT_EQ(h.line(1).substr(0, 28), "Incomplete load: RULE SHEET ") << label;
            h.keys({KEY_END});
            EXPECT_EQ(h.line(0).substr(0, 4), "(1r)") << label;  // nothing of the file loaded
        }
    }
}

// A directory of more files than a sheet held lists them all with large
// models on, and the first 32 with it off.
TEST(LargeDiskIndex, ListsEveryEntryWithLargeOn) {
    for (bool large : {false, true}) {
        ScopedWorkDir dir;
        for (int i = 0; i < 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "M%02d.QV", i);
            dir.write(name, {"QV!2"});
        }
        AppHarness h;
        HarnessOptions options;
        options.large = large;
        h.start(options);
        h.keys({KEY_F3, KEY_ENTER, KEY_END});
        EXPECT_EQ(h.line(0).substr(0, 5), large ? "(40s)" : "(32s)") << large;
        h.keys({KEY_F7});
        h.text("m07.qv");
        h.keys({KEY_ENTER});
        std::string status = h.line(0);
        int row = std::stoi(status.substr(1));  // "(8s)": the listing's own order
        EXPECT_NE(h.line(3 + row).find("M07.QV"), std::string::npos) << h.screen();
        h.keys({KEY_F2});
    }
}

}  // namespace
