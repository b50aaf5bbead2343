// The main loop: dispatch of keys, errors whose dismissing key is carried
// out, help from the key reader, and the commands not yet available.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(MainLoop, KeysWithoutMeaningOnlyBeep) {
    struct Case {
        const char* label;
        KeyCode key;
    } cases[] = {{"Cancel", KEY_F2}, {"Enter", KEY_ENTER}, {"Backspace", KEY_BACKSPACE}, {"Del", KEY_DEL},
                 {"Esc", KEY_ESC},   {"F10", KEY_F10}};  // F7 is the jump key (jump_test.cpp)
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.keys({KEY_DOWN});  // the start-up hint gone
        std::string before = h.screen();
        h.keys({c.key});
        EXPECT_EQ(h.beeps(), 1) << c.label;
        EXPECT_EQ(h.screen(), before) << c.label;
    }
}

TEST(MainLoop, BreakAtTopLevelBeepsAndIsTaken) {
    AppHarness h;
    h.start();
    h.keys({KEY_DOWN});
    h.press_break();
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(break_pending(), 0);
    h.keys({'/'});  // the next key is read normally
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST(MainLoop, CursorKeysMoveWithoutBeeping) {
    AppHarness h;
    h.start();
    h.keys({KEY_DOWN, KEY_DOWN, KEY_LEFT});
    EXPECT_EQ(h.line(0).substr(0, 10), "(3s) Statu");
    EXPECT_EQ(h.beeps(), 0);
    EXPECT_EQ(command_active, 0);  // waiting at top level
}

TEST(MainLoop, WindowKeys) {
    AppHarness h;
    h.start();
    h.keys({';'});  // to the variable sheet above
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 11), "(1i) Input:");
    h.keys({KEY_F6});  // one window: the variable sheet
    EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
    EXPECT_EQ(h.line(13).find(" RULE SHEET "), std::string::npos);
    h.keys({';'});
    EXPECT_EQ(h.beeps(), 1);  // only one window
    h.keys({KEY_F6});
    EXPECT_EQ(h.beeps(), 2);
    h.keys({12 /* Ctrl-L */});
    EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
    EXPECT_EQ(h.line(24).substr(0, 9), "  F1 Help");
    h.keys({'<'});  // not on a subsheet
    EXPECT_EQ(h.beeps(), 3);
}

TEST(MainLoop, SubsheetKeys) {
    AppHarness h;
    h.start();
    h.keys({';', '>'});
    EXPECT_NE(h.line(2).find("VARIABLE: "), std::string::npos);
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 12), "(s) Status: ");
    h.keys({'<'});
    EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
}

TEST(MainLoop, SolveOnAnEmptyModel) {
    for (KeyCode key : {KEY_F9, KeyCode{'!'}}) {
        AppHarness h;
        h.start();
        h.keys({key});
        EXPECT_EQ(h.beeps(), 0);
        EXPECT_EQ(h.line(0).substr(78), "OK");
        EXPECT_EQ(trimmed(h.line(1)), "");
    }
}

TEST(ShowError, DismissingKeyIsCarriedOut) {
    AppHarness h;
    h.start();
    h.keys({'=', 'U', '!'});  // the unit sheet has no action
    EXPECT_EQ(trimmed(h.line(1)), "Action command (!) has no effect on this sheet");
    EXPECT_EQ(h.attrs(1), "47x80");
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(help_error_context, 64);
    h.keys({'/'});
    EXPECT_EQ(help_error_context, 0);
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST(ShowError, CursorKeyAfterAnErrorMovesTheCursor) {
    AppHarness h;
    h.start();
    h.keys({'=', 'U', '!', KEY_DOWN});
    EXPECT_EQ(trimmed(h.line(1)), "");
    EXPECT_EQ(h.attrs(1), "07x80");
    EXPECT_EQ(h.line(0).substr(0, 5), "(2f) ");
}

// A working directory without a help file, and no other place to find one.
class NoHelpFile : public ::testing::Test {
protected:
    void SetUp() override { files_set_help_dirs("", ""); }
    void TearDown() override { files_set_help_dirs(nullptr, nullptr); }
    ScopedWorkDir dir;
};

TEST_F(NoHelpFile, MessageShowsUntilAKey) {
    AppHarness h;
    h.start();
    h.keys({'?'});  // help over the start-up hint
    EXPECT_EQ(trimmed(h.line(1)), "Help file not found; press any key to continue");
    EXPECT_EQ(h.attrs(1), "47x80");
    h.keys({KEY_DOWN});
    EXPECT_EQ(trimmed(h.line(1)), "For Help, type ? or press F1");  // restored
    h.keys({KEY_UP});  // a command: the main loop blanks the hint
    h.keys({'?'});
    EXPECT_EQ(trimmed(h.line(1)), "Help file not found; press any key to continue");
    // The key that closes help is not a command; the row comes back as it was.
    h.keys({'/'});
    EXPECT_EQ(h.line(2).find("/ Command options"), std::string::npos);
    EXPECT_EQ(trimmed(h.line(1)), "");
    EXPECT_EQ(h.attrs(1), "07x80");
    h.keys({KEY_F1, KEY_ESC, '/'});
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST_F(NoHelpFile, HelpInsideAMenuResumesTheMenu) {
    AppHarness h;
    h.start();
    h.keys({'/', KEY_DOWN, '?'});
    EXPECT_EQ(trimmed(h.line(1)), "Help file not found; press any key to continue");
    h.keys({'x'});  // closes help; not seen by the menu
    EXPECT_EQ(h.beeps(), 0);
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
    EXPECT_EQ(menu_selection, 3);
}

TEST(MainLoop, SubmenusLeftWithEscOrCancel) {
    struct Case {
        std::vector<KeyCode> keys;
        int beeps;
    } cases[] = {
        {{'/', 'S', KEY_ESC}, 0}, {{'/', 'S', KEY_F2}, 1}, {{'/', 'E', KEY_ESC}, 0},
        {{'/', 'E', KEY_F2}, 1},  {{'/', 'R', KEY_ESC}, 0}, {{'/', 'R', KEY_F2}, 1},
        {{'/', 'W', KEY_F2}, 1},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.keys(c.keys);
        EXPECT_EQ(h.beeps(), c.beeps);
        EXPECT_EQ(trimmed(h.line(1)), "");
        EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
    }
}

}  // namespace
