// Menus: the box drawing, the highlight and its movement, letters, Esc and
// Cancel, and the yes/no question.
#include <gtest/gtest.h>

#include <string>

#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

// The right-hand part of a screen row, where menus hang.
std::string right_part(const AppHarness& h, int row, int from_column) {
    std::string line = h.line(row);
    // Skip from_column glyphs (each may be several UTF-8 bytes).
    size_t index = 0;
    for (int glyph = 0; glyph < from_column && index < line.size(); ++glyph) {
        ++index;
        while (index < line.size() && (static_cast<unsigned char>(line[index]) & 0xC0) == 0x80) ++index;
    }
    return line.substr(index);
}

TEST(Menu, CommandMenuBox) {
    AppHarness h;
    h.start();
    h.keys({'/'});
    const char* expected[] = {
        "┌────────────────────┐",  // row 1: W = 22 (widest entry 12, title 17)
        "│ / Command options  │",
        "╘════╤═══════════════╡",
        "     │ Window        │",
        "     ├───────────────┤",
        "     │ Blank fields  │",
        "     │ Copy fields   │",
        "     │ Delete rows   │",
        "     │ Insert rows   │",
        "     │ Move rows     │",
        "     ├───────────────┤",
        "     │ Storage       │",
        "     │ Print         │",
        "     ├───────────────┤",
        "     │ Examine       │",
        "     │ Reset         │",
        "     │ Quit          │",
        "     └───────────────┘",
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(right_part(h, i + 1, 58), expected[i]) << "row " << i + 1;
    // The entry box hangs over the windows from column 63.
    for (int i = 3; i < 18; ++i) EXPECT_EQ(right_part(h, i + 1, 63), expected[i] + 5) << "row " << i + 1;
    EXPECT_EQ(h.attrs(1), "07x58 17x22");  // the rest of the message line is blanked
    EXPECT_EQ(h.attrs(3), "02x58 17x22");
    // The highlight covers the first entry's text column: 12 cells from column 65.
    EXPECT_EQ(h.attrs(4), "03x63 17x2 71x12 17x3");
    EXPECT_EQ(h.attrs(5), "03x63 17x17");
    EXPECT_EQ(help_prompt_context, 410);
}

TEST(Menu, HighlightMovesAndSkipsSeparators) {
    struct Case {
        std::vector<KeyCode> keys;
        int selection;
    } cases[] = {
        {{KEY_DOWN}, 3},                    // past the separator after "Window"
        {{KEY_UP}, 14},                     // from the first to the last
        {{KEY_UP, KEY_DOWN}, 1},            // from the last to the first
        {{KEY_DOWN, KEY_UP}, 1},            // up over the separator
        {{KEY_END, KEY_UP, KEY_UP, KEY_UP}, 10},  // Quit, Reset, Examine, then over a separator
        {{KEY_PGDN}, 14},
        {{KEY_END, KEY_HOME}, 1},
        {{KEY_END, KEY_PGUP}, 1},
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 9},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.keys({'/'});
        h.keys(c.keys);
        EXPECT_EQ(menu_selection, c.selection) << "after " << c.keys.size() << " keys";
        EXPECT_EQ(help_prompt_context, 410 + c.selection);
        EXPECT_EQ(h.beeps(), 0);
        int row = c.selection + 3;
        EXPECT_NE(h.attrs(row).find("71x12"), std::string::npos) << h.attrs(row);
    }
}

TEST(Menu, LettersChooseAtOnceAndUnknownLettersBeep) {
    AppHarness h;
    h.start();
    h.keys({'/', 'z'});
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);  // still open
    h.keys({'s'});  // lower case chooses too, without Enter
    EXPECT_NE(h.line(2).find("/ Storage options"), std::string::npos);
    EXPECT_EQ(help_prompt_context, 426);
}

TEST(Menu, EnterChoosesTheHighlightedEntry) {
    AppHarness h;
    h.start();
    h.keys({'/', KEY_END, KEY_ENTER});
    EXPECT_NE(h.line(2).find("Quit the Zavrin program?"), std::string::npos);
}

TEST(Menu, VersionLetterOnlyInTheCommandMenu) {
    AppHarness h;
    h.start();
    h.keys({'/', 'V'});
    EXPECT_EQ(h.line(1).substr(0, 14), "Zavrin-12/MSC ");
    EXPECT_EQ(h.attrs(1), "17x80");
    h.keys({'/', 'Q', 'V'});  // not a letter of the question
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_NE(h.line(2).find("Quit the Zavrin program?"), std::string::npos);
    h.keys({KEY_ESC});
    EXPECT_FALSE(h.exited());
}

TEST(Menu, VersionTextIsDismissedByACommand) {
    AppHarness h;
    h.start();
    h.keys({'/', 'V', '/'});
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST(Menu, EscIsSilentAndCancelBeeps) {
    AppHarness h;
    h.start();
    h.keys({KEY_DOWN, KEY_UP});  // the start-up hint gone from the message line
    std::string before = h.screen();
    h.keys({'/', KEY_ESC});
    EXPECT_EQ(h.beeps(), 0);
    EXPECT_EQ(h.screen(), before);
    h.keys({'/', KEY_F2});
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(h.screen(), before);
    h.keys({'=', KEY_F2});
    EXPECT_EQ(h.beeps(), 2);
    h.keys({'=', KEY_ESC, '/', 'W', KEY_ESC});
    EXPECT_EQ(h.beeps(), 2);
    EXPECT_EQ(h.screen(), before);
}

TEST(Menu, SheetMenuShowsTheChosenSheet) {
    AppHarness h;
    h.start();
    h.keys({'='});
    EXPECT_EQ(help_prompt_context, 406);  // while the menu is open
    h.keys({'u'});
    EXPECT_NE(h.line(13).find(" UNIT SHEET "), std::string::npos);
    EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos);
    EXPECT_EQ(help_prompt_context, 0);  // the menu's context ended with it
}

TEST(Menu, WindowMenuLettersRunTheWindowCommand) {
    AppHarness h;
    h.start();
    h.keys({'/', 'W', '1'});
    EXPECT_NE(h.line(2).find(" RULE SHEET "), std::string::npos);  // one window, the rule sheet
    EXPECT_EQ(h.line(13).find(" VARIABLE SHEET "), std::string::npos);
    h.keys({'/', 'W', 'u'});
    EXPECT_NE(h.line(13).find(" UNIT SHEET "), std::string::npos);
}

TEST(Quit, YesEndsTheProgramWithCodeZero) {
    AppHarness h;
    h.start();
    h.keys({'/', 'Q'});
    EXPECT_EQ(help_prompt_context, 105);
    EXPECT_EQ(right_part(h, 1, 51), "┌───────────────────────────┐");
    EXPECT_EQ(right_part(h, 2, 51), "│ Quit the Zavrin program?  │");
    EXPECT_EQ(right_part(h, 3, 51), "╘════════════════════╤══════╡");
    EXPECT_EQ(right_part(h, 4, 72), "│ No   │");
    EXPECT_EQ(right_part(h, 5, 72), "│ Yes  │");
    EXPECT_EQ(right_part(h, 6, 72), "└──────┘");
    EXPECT_EQ(h.attrs(4), "03x72 17x2 71x3 17x3");
    h.keys({'y'});
    EXPECT_TRUE(h.exited());
    EXPECT_EQ(h.exit_code(), 0);
}

TEST(Quit, EveryOtherAnswerReturnsToTheSheets) {
    struct Case {
        const char* label;
        std::vector<KeyCode> keys;
        int beeps;
    } cases[] = {
        {"N", {'/', 'Q', 'N'}, 0},
        {"Enter on No", {'/', 'Q', KEY_ENTER}, 0},
        {"Esc", {'/', 'Q', KEY_ESC}, 0},
        {"Cancel", {'/', 'Q', KEY_F2}, 1},
        {"Down then Up, Enter", {'/', 'Q', KEY_DOWN, KEY_UP, KEY_ENTER}, 0},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.keys(c.keys);
        EXPECT_FALSE(h.exited()) << c.label;
        EXPECT_EQ(h.beeps(), c.beeps) << c.label;
        EXPECT_NE(h.line(2).find(" VARIABLE SHEET "), std::string::npos) << c.label;
    }
    AppHarness h;
    h.start();
    h.keys({'/', 'Q', KEY_DOWN, KEY_ENTER});  // Enter on Yes
    EXPECT_TRUE(h.exited());
}

class MenuDirect : public ShellDirect {};

// A question longer than 75 characters is cut; the widest box spans the screen.
TEST_F(MenuDirect, WidestTitleBoxDrawnAcrossTheWholeWidth) {
    std::string question(80, 'x');
    question.replace(72, 3, "END");
    // Read the screen from inside the wait: the hook runs when the queue is empty.
    static std::string rows[4];
    headless_on_empty([] {
        for (int row = 0; row < 4; ++row) rows[row] = screen_text_row(row);
        headless_push_key(KEY_ESC);
    });
    EXPECT_EQ(run_yes_no_menu(question.c_str()), 0);
    headless_on_empty(nullptr);
    EXPECT_EQ(rows[1], "┌" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "─";
        return s;
    }() + "┐");
    EXPECT_EQ(rows[2], "│ " + std::string(72, 'x') + "END  │");
}

TEST_F(MenuDirect, ResultsOfTheYesNoMenu) {
    struct Case {
        KeyCode key;
        int letter;
        int asked;  // ask_text_yes_no
    } cases[] = {{'y', 'Y', 0}, {'n', 'N', 1}, {KEY_ESC, 0, 1}, {KEY_F2, '*', 2}, {KEY_ENTER, 'N', 1}};
    for (const Case& c : cases) {
        queue({c.key});
        EXPECT_EQ(run_yes_no_menu("Sure?"), c.letter) << c.key;
        queue({c.key});
        EXPECT_EQ(ask_text_yes_no("Sure?"), c.asked) << c.key;
        queue({c.key});
        help_prompt_context = 433;  // the prompt the question was asked from
        EXPECT_EQ(ask_yes_no(26), c.asked == 0 ? 1 : 0) << c.key;
        EXPECT_EQ(help_prompt_context, 433);
    }
    EXPECT_EQ(headless_beeps(), 2);  // Cancel beeps in ask_text_yes_no and in ask_yes_no
}

TEST_F(MenuDirect, MenuSizes) {
    struct Case {
        int menu;
        int size;
    } cases[] = {{MENU_WINDOW, 5}, {MENU_SHEET, 3}, {MENU_COMMAND, 14}, {MENU_STORAGE, 7},
                 {MENU_YES_NO, 2}, {MENU_RESET, 3}, {MENU_EXAMINE, 3},   {25, 2}};
    for (const Case& c : cases) EXPECT_EQ(menu_size(c.menu), c.size) << c.menu;
}

TEST_F(MenuDirect, OtherMenusReturnTheirLetters) {
    struct Case {
        int menu;
        KeyCode key;
        int letter;
    } cases[] = {
        {MENU_RESET, 'a', 'A'},   {MENU_RESET, 'v', 'V'},   {MENU_EXAMINE, 'e', 'E'},
        {MENU_EXAMINE, 'c', 'C'}, {MENU_STORAGE, 'd', 'D'}, {MENU_WINDOW, '1', '1'},
        {MENU_SHEET, KEY_ENTER, 'V'},
    };
    for (const Case& c : cases) {
        queue({c.key});
        EXPECT_EQ(run_menu(c.menu), c.letter) << c.menu;
    }
    queue({'x', 'q', KEY_ESC});
    EXPECT_EQ(run_menu(MENU_RESET), 0);
    EXPECT_EQ(headless_beeps(), 2);
}

}  // namespace
