// Line feed, carriage return and Ctrl-Z never enter a text through the line
// editor: each beeps, as any key without meaning there, and the text goes
// on without it. A line end in a field would split the field's line in a
// model file, and Ctrl-Z would end the file there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(ControlCharacters, TheFieldEditorBeepsAndLeavesThemOut) {
    ScopedWorkDir dir;
    AppHarness h;
    h.start();
    h.keys({';'});  // the variable sheet
    h.keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});  // its Comment column
    h.text("note");
    h.keys({10});
    h.text("=r");
    h.keys({26});  // Ctrl-Z (a carriage return byte is the Enter key)
    h.text("#9");
    EXPECT_EQ(h.beeps(), 2);
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(4)), std::string(41, ' ') + "note=r#9");
    h.keys({KEY_F4});
    h.text("CTRL");
    h.keys({KEY_ENTER});
    std::ifstream in("CTRL.QV", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NE(bytes.str().find("\r\n:c\r\nnote=r#9\r\n"), std::string::npos) << bytes.str();
}

TEST(ControlCharacters, ThePromptLineEditorLeavesThemOutOfAFileName) {
    ScopedWorkDir dir;
    AppHarness h;
    h.start();
    h.keys({KEY_F4});
    h.text("NA");
    h.keys({10, 26});
    h.text("ME");
    EXPECT_EQ(h.beeps(), 2);
    h.keys({KEY_ENTER});
    std::ifstream in("NAME.QV");
    EXPECT_TRUE(in.good());
}

}  // namespace
