// The help viewer driven headless: keys in, the 80 x 25 screen out. The
// fixture is a small help file compiled by the help compiler from
// tests/screen/help/fixture.txt; damaged and oversized files are written by hand.
#include "screen/help/help_test_support.h"

#include "engine/core/messages.h"
#include "screen/help/help_state.h"

namespace help_test {
namespace {

const std::string V = "\u2502";  // │

// ---- The window ---------------------------------------------------------

TEST_F(HelpViewerTest, FrameLegendAndAttributes) {
    install_fixture();
    run("t21", {'Q'});
    const Capture& c = captures[0];
    EXPECT_EQ(columns(row_of(c, 0), 28, 52), "\u250c" + [] { std::string s; for (int i = 0; i < 50; ++i) s += "\u2500"; return s; }() + "\u2510");
    EXPECT_EQ(columns(row_of(c, 1), 28, 52), V + "  PgDn   PgUp   Last topic   Index   F1   Quit    " + V);
    EXPECT_EQ(columns(row_of(c, 2), 28, 1), "\u251c");
    EXPECT_EQ(columns(row_of(c, 2), 79, 1), "\u2524");
    EXPECT_EQ(columns(row_of(c, 24), 28, 1), "\u2514");
    EXPECT_EQ(columns(row_of(c, 24), 79, 1), "\u2518");
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(columns(row_of(c, row), 28, 2), V + " ") << row;
        EXPECT_EQ(columns(row_of(c, row), 79, 1), V) << row;
    }
}

TEST_F(HelpViewerTest, LegendPiecesAlternateBetweenKeyAndMenuAttributes) {
    install_fixture();
    run("t21", {'Q'});
    // From column 31: "PgDn   PgUp   L" in attr_key, "ast topic   " in
    // attr_menu, "I" in attr_key, "ndex   " in attr_menu, "F1   Q" in
    // attr_key, "uit" in attr_menu; the frame around it in attr_menu.
    const std::pair<int, int> pieces[] = {{15, attr_key}, {12, attr_menu}, {1, attr_key},
                                          {7, attr_menu}, {6, attr_key},   {3, attr_menu}};
    int column = 31;
    for (auto [length, attribute] : pieces)
        for (int i = 0; i < length; ++i, ++column) EXPECT_EQ(attr_at(captures[0], 1, column), attribute) << column;
    for (int c = 28; c < 31; ++c) EXPECT_EQ(attr_at(captures[0], 1, c), attr_menu) << c;
    for (int c = column; c < 80; ++c) EXPECT_EQ(attr_at(captures[0], 1, c), attr_menu) << c;
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(attr_at(captures[0], row, 40), attr_menu) << row;
}

TEST_F(HelpViewerTest, MoreIsWrittenInTheKeyAttribute) {
    install_fixture();
    run("t22", {'Q'});
    for (int c = 72; c < 78; ++c) EXPECT_EQ(attr_at(captures[0], 23, c), attr_key) << c;
}

TEST_F(HelpViewerTest, LeavingRestoresTheScreenUnderTheWindow) {
    install_fixture();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) write_char(column, row, 'a' + (row + column) % 26, 0x1E);
    std::string before = screen_text_dump();
    std::string attrs = screen_attr_dump();
    run("long", {KEY_PGDN, KEY_RIGHT, 'I', KEY_DOWN, 'Q'});
    EXPECT_EQ(screen_text_dump(), before);
    EXPECT_EQ(screen_attr_dump(), attrs);
    EXPECT_EQ(headless_beeps(), 0);
}

// ---- Screens of a topic --------------------------------------------------

TEST_F(HelpViewerTest, TwentyOneLinesShowOnOneScreenWithoutMore) {
    install_fixture();
    run("t21", {KEY_PGDN, 'Q'});
    const Capture& c = captures[0];
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(text_at(c, 2 + i), "t21 line " + std::to_string(i));
    EXPECT_EQ(c.text.find("(More)"), std::string::npos);
    EXPECT_EQ(headless_low_tones(), 1);  // PgDn with no more text
    EXPECT_EQ(c.highlightOn, 0);         // no related topics: no highlight
}

TEST_F(HelpViewerTest, TwentyTwoLinesGiveMoreAndASecondScreen) {
    install_fixture();
    run("t22", {KEY_PGDN, ' ', 'Q'});
    const Capture& first = captures[0];
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(text_at(first, 2 + i), "t22 line " + std::to_string(i));
    EXPECT_EQ(columns(row_of(first, 23), 72, 6), "(More)");
    const Capture& second = captures[1];
    EXPECT_EQ(text_at(second, 3), "t22 line 21");
    EXPECT_EQ(text_at(second, 4), "t22 line 22");
    for (int row = 5; row <= 23; ++row) EXPECT_EQ(text_at(second, row), "") << row;
    EXPECT_EQ(headless_low_tones(), 1);  // Space on the last screen
}

TEST_F(HelpViewerTest, PgUpReturnsThroughTheSameScreens) {
    install_fixture();
    std::vector<KeyCode> keys(6, KEY_PGDN);
    for (int i = 0; i < 7; ++i) keys.push_back(KEY_PGUP);
    keys.push_back('Q');
    run("long", keys);
    // Screens before each PgDn: 0..; the topic has fewer than 6 screens, so
    // the later PgDn beep and leave the last screen in place.
    int screens = 1;
    while (screens < 6 && captures[screens].text != captures[screens - 1].text) ++screens;
    ASSERT_GE(screens, 3);
    EXPECT_EQ(headless_low_tones(), 13 - 2 * (screens - 1));  // PgDn past the end, PgUp past the start
    // Going back: captures[6] shows the last screen; each PgUp one before.
    for (int back = 1; back < screens; ++back)
        EXPECT_EQ(captures[6 + back].text, captures[screens - 1 - back].text) << back;
    EXPECT_NE(captures[0].text.find("long p1 line 1"), std::string::npos);
    EXPECT_NE(captures[0].text.find("(More)"), std::string::npos);
}

TEST_F(HelpViewerTest, UnknownTopicShowsTheUnknownTopic) {
    install_fixture();
    run("nosuch", {'Q'});
    EXPECT_EQ(text_at(captures[0], 3), "unknown line 1");
}

// ---- Related topics ------------------------------------------------------

TEST_F(HelpViewerTest, RelatedTitlesWrapWithoutASeparatorAtTheLineEnd) {
    install_fixture();
    run("wrap", {'Q'});
    const Capture& c = captures[0];
    std::string separator = columns(row_of(c, 21), 28, 52);
    std::string dashes;
    for (int i = 0; i < 17; ++i) dashes += "\u2550";
    EXPECT_EQ(separator, "\u255e" + dashes + " Related Topics " + dashes + "\u2561");
    EXPECT_EQ(columns(row_of(c, 22), 30, 48), "Alpha topic title number one                    ");
    EXPECT_EQ(columns(row_of(c, 23), 30, 48), "Beta topic title two \u2219 Gamma three              ");
    EXPECT_EQ(text_at(c, 3), "wrap line 1");
    EXPECT_EQ(text_at(c, 20), "");
    // The first related title is selected.
    EXPECT_EQ(c.highlightOn, 1);
    EXPECT_EQ(c.highlightRow, 22);
    EXPECT_EQ(c.highlightFirst, 30);
    EXPECT_EQ(c.highlightLast, 30 + 28 - 1);
}

TEST_F(HelpViewerTest, RightAndLeftWrapAroundTheRelatedTopics) {
    install_fixture();
    run("wrap", {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT, 'Q'});
    struct Spot { int row, first, length; };
    const Spot spots[] = {{22, 30, 28}, {23, 30, 20}, {23, 53, 11}, {22, 30, 28}, {23, 53, 11}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(captures[i].highlightRow, spots[i].row) << i;
        EXPECT_EQ(captures[i].highlightFirst, spots[i].first) << i;
        EXPECT_EQ(captures[i].highlightLast, spots[i].first + spots[i].length - 1) << i;
    }
    EXPECT_EQ(headless_low_tones(), 0);
}

TEST_F(HelpViewerTest, RightWithOneOrNoRelatedTopicBeeps) {
    install_fixture();
    run("wrap1", {KEY_RIGHT, KEY_LEFT, 'Q'});
    EXPECT_EQ(headless_low_tones(), 2);
    run("t21", {KEY_RIGHT, KEY_ENTER, 'Q'});
    EXPECT_EQ(headless_low_tones(), 4);
}

TEST_F(HelpViewerTest, EnterFollowsAndLTwiceReturns) {
    install_fixture();
    run("wrap", {KEY_RIGHT, KEY_ENTER, 'L', 'l', 'Q'});
    EXPECT_EQ(text_at(captures[2], 3), "wrap2 line 1");
    EXPECT_EQ(text_at(captures[3], 3), "wrap line 1");
    EXPECT_EQ(text_at(captures[4], 3), "wrap2 line 1");
}

TEST_F(HelpViewerTest, HelpOnHelpThenLastTopicReturns) {
    install_fixture();
    run("t22", {KEY_F1, 'L', '?', 'Q'});
    EXPECT_EQ(text_at(captures[1], 3), "help line 1");
    EXPECT_EQ(text_at(captures[2], 3), "t22 line 1");
    EXPECT_EQ(text_at(captures[3], 3), "help line 1");
}

TEST_F(HelpViewerTest, UnknownKeysSoundTheLowToneAndEscDoesNotQuit) {
    install_fixture();
    run("t21", {KEY_ESC, 'x', KEY_F9, KEY_HOME, KEY_DOWN, 'Q'});
    EXPECT_EQ(headless_low_tones(), 5);
    EXPECT_EQ(headless_beeps(), 0);
}

TEST_F(HelpViewerTest, F2AndBreakQuitAtOnce) {
    install_fixture();
    run("t21", {KEY_F2});
    EXPECT_EQ(captures.size(), 2u);
    run("t21", {0});  // a break
    EXPECT_EQ(captures.size(), 2u);
    EXPECT_EQ(screen_text_row(1).find("Help file"), std::string::npos);
}

// ---- The index -------------------------------------------------------------

TEST_F(HelpViewerTest, IndexScreensAndMovement) {
    install_fixture();
    // The fixture has 43 topics: index screens of 20, 20 and 3 entries,
    // ordered by title.
    run("t21", {'I', KEY_DOWN, KEY_PGDN, KEY_END, KEY_HOME, KEY_UP, KEY_PGUP, 'Q'});
    const Capture& first = captures[1];
    EXPECT_EQ(text_at(first, 3), "A long topic");
    EXPECT_EQ(first.highlightRow, 3);
    EXPECT_EQ(first.highlightFirst, 30);
    EXPECT_EQ(first.highlightLast, 30 + 11);
    EXPECT_EQ(columns(row_of(first, 23), 72, 6), "(More)");
    EXPECT_EQ(captures[2].highlightRow, 4);                    // Down
    EXPECT_EQ(captures[3].highlightRow, 4);                    // PgDn keeps the row
    EXPECT_NE(text_at(captures[3], 3), text_at(first, 3));     // on the second screen
    EXPECT_EQ(text_at(captures[4], 6), "");                    // End: last screen has 3
    EXPECT_EQ(captures[4].highlightRow, 5);                    // its last entry
    EXPECT_EQ(captures[4].text.find("(More)"), std::string::npos);
    EXPECT_EQ(captures[5].text, first.text);                   // Home
    EXPECT_EQ(captures[5].highlightRow, 3);
    EXPECT_EQ(headless_low_tones(), 1);                        // Up on the very first entry
    EXPECT_EQ(captures[7].highlightRow, 3);                    // PgUp on screen 0 selects entry 0
}

TEST_F(HelpViewerTest, DownAndUpCrossIndexScreens) {
    install_fixture();
    std::vector<KeyCode> keys = {'I'};
    for (int i = 0; i < 20; ++i) keys.push_back(KEY_DOWN);
    keys.push_back(KEY_UP);
    keys.push_back('Q');
    run("t21", keys);
    const Capture& on_last = captures[20];  // after 19 Down: entry 19 of screen 0
    EXPECT_EQ(on_last.highlightRow, 22);
    const Capture& next = captures[21];     // the 20th Down: screen 1, entry 0
    EXPECT_EQ(next.highlightRow, 3);
    EXPECT_NE(text_at(next, 3), text_at(on_last, 3));
    EXPECT_EQ(captures[22].text, on_last.text);  // Up goes back to screen 0
    EXPECT_EQ(captures[22].highlightRow, 22);
}

TEST_F(HelpViewerTest, EnterOpensAnEntryAndIReturnsToTheSamePlace) {
    install_fixture();
    run("t21", {'I', KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_ENTER, 'I', 'Q'});
    std::string title = text_at(captures[4], 5);
    EXPECT_FALSE(title.empty());
    EXPECT_NE(text_at(captures[5], 3), title);  // the topic's text, not the index
    EXPECT_EQ(captures[6].text, captures[4].text);
    EXPECT_EQ(captures[6].highlightRow, 5);
    // The index place is kept for the next opening of help too.
    run("t21", {'I', 'Q'});
    EXPECT_EQ(captures[1].highlightRow, 5);
    EXPECT_EQ(text_at(captures[1], 5), title);
}

TEST_F(HelpViewerTest, IndexEntryLeadsToItsTopic) {
    install_fixture();
    run("t21", {'I', KEY_ENTER, 'Q'});  // "A long topic"
    EXPECT_EQ(text_at(captures[2], 3), "long p1 line 1");
}

// ---- Missing and damaged files ----------------------------------------------

TEST_F(HelpViewerTest, NoHelpFileShowsMessage85UntilAKey) {
    write_char(0, 1, 'z', 0x07);
    std::string row1 = screen_text_row(1);
    run("t21", {'x'});
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(screen_text_row(1).size(), row1.size());
    std::string shown = row_of(captures[0], 1);
    EXPECT_EQ(shown.substr(0, std::string(message_string(85)).size()), message_string(85));
    EXPECT_EQ(screen_text_row(1), row1);
    EXPECT_EQ(captures[0].text.find("PgDn"), std::string::npos);
}

// Corruptions of a valid two-topic file; each must give message 87 with the
// window removed, and must not crash or read past the tables.
TEST_F(HelpViewerTest, DamagedFilesGiveMessage87) {
    std::vector<RawTopic> topics = {
        {"/unknown", "Unknown", {{"unknown text"}}, {}},
        {"t", "Topic", {{"t text"}, {"t more"}}, {0}},
    };
    std::string good = write_raw_help(topics);
    auto replace_line = [](std::string bytes, int line, const std::string& with) {
        size_t start = 0;
        for (int i = 0; i < line; ++i) start = bytes.find("\r\n", start) + 2;
        size_t end = bytes.find("\r\n", start);
        return bytes.replace(start, end - start, with);
    };
    // Line numbers: header 0-5, directory 6-9, index 10-14, /unknown 15-..
    // Lines: header 0-5, directory 6-9 ("/unknown", then "t" at 8 and its
    // position at 9), index 10-14, /unknown 15-19, then t: its block count
    // at 20, block positions 21 and 22, related count 23.
    const int t_dir_line = 8, t_topic_line = 20;
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"header position with a bad character", replace_line(good, 1, " ~~")},
        {"header position too short", replace_line(good, 1, "!!")},
        {"directory past the end of the file", replace_line(good, 1, "```")},
        {"topic position past the end", replace_line(good, t_dir_line + 1, "_!!")},
        {"block count of 0", replace_line(good, t_topic_line, "0")},
        {"negative block count", replace_line(good, t_topic_line, "-3")},
        {"block position with a bad code", replace_line(good, t_topic_line + 1, "a\x7f!")},
        {"block position past the end", replace_line(good, t_topic_line + 2, "```")},
        {"negative related count", replace_line(good, t_topic_line + 3, "-1")},
        {"file cut short", good.substr(0, good.size() - 12)},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install_bytes(c.bytes);
        for (int row = 0; row < 25; ++row) write_text(0, row, "0123456789012345678901234567890123456789012345678901234567890123456789012345678", 0x07);
        std::string before = screen_text_dump();
        // PgDn reaches the second block of t, where some corruptions sit.
        run("t", {KEY_PGDN, KEY_PGDN, KEY_ENTER, 'L', 'Q', 'x', 'x', 'x', 'x', 'x'});
        bool damaged = false;
        for (const Capture& capture : captures)
            if (row_of(capture, 1).rfind(message_string(87), 0) == 0) {
                damaged = true;
                // The window is gone when the message shows.
                EXPECT_EQ(capture.text.find("PgDn"), std::string::npos);
            }
        EXPECT_TRUE(damaged);
        EXPECT_EQ(screen_text_dump(), before);
        std::filesystem::remove(dir / "ZAVRIN.HLP");
    }
}

TEST_F(HelpViewerTest, MissingTopicAndMissingUnknownIsDamage) {
    install_bytes(write_raw_help({{"a", "A", {{"a text"}}, {}}}));
    run("b", {'x'});
    EXPECT_EQ(row_of(captures[0], 1).rfind(message_string(87), 0), 0u);
}

// ---- Tables never overrun --------------------------------------------------

TEST_F(HelpViewerTest, MoreThan19BlocksShowOnlyTheFirst19) {
    RawTopic big{"big", "Big", {}, {}};
    for (int b = 0; b < 25; ++b) big.blocks.push_back({"block " + std::to_string(b)});
    install_bytes(write_raw_help({{"/unknown", "Unknown", {{"u"}}, {}}, big}));
    run("big", {KEY_PGDN, 'Q'});
    EXPECT_EQ(text_at(captures[0], 3), "block 0");
    EXPECT_EQ(text_at(captures[0], 21), "block 18");
    EXPECT_EQ(text_at(captures[0], 22), "");
    EXPECT_EQ(captures[0].text.find("(More)"), std::string::npos);
    EXPECT_EQ(headless_low_tones(), 1);
}

TEST_F(HelpViewerTest, MoreThan20RelatedTopicsKeepThoseThatFit) {
    std::vector<RawTopic> topics = {{"/unknown", "Unknown", {{"u"}}, {}}};
    RawTopic many{"many", "Many", {{"many text"}}, {}};
    for (int r = 0; r < 30; ++r) {
        std::string name = "r", title = "R";
        name += std::to_string(r);
        title += std::to_string(r);
        topics.push_back({name, title, {{"r text"}}, {}});
        many.related.push_back(static_cast<int>(topics.size()) - 1);
    }
    topics.push_back(many);
    install_bytes(write_raw_help(topics));
    run("many", {'Q'});
    EXPECT_EQ(help.relatedCount, 20);
    std::vector<KeyCode> keys;
    for (int i = 0; i < 21; ++i) keys.push_back(KEY_RIGHT);
    keys.push_back(KEY_ENTER);
    keys.push_back('Q');
    run("many", keys);
    // Twenty titles "R0 ∙ R1 ∙ ..." take three lines; Right wraps after R19.
    EXPECT_EQ(captures[21].highlightRow, captures[1].highlightRow);
    EXPECT_EQ(captures[21].highlightFirst, captures[1].highlightFirst);
    EXPECT_EQ(text_at(captures[22], 3), "r text");
}

TEST_F(HelpViewerTest, LongRelatedTitlesStopAtTheCapacityOfTheirText) {
    std::vector<RawTopic> topics = {{"/unknown", "Unknown", {{"u"}}, {}}};
    RawTopic many{"many", "Many", {{"many text"}}, {}};
    for (int r = 0; r < 6; ++r) {
        topics.push_back({"r" + std::to_string(r), std::string(40, static_cast<char>('a' + r)), {{"r text"}}, {}});
        many.related.push_back(static_cast<int>(topics.size()) - 1);
    }
    topics.push_back(many);
    install_bytes(write_raw_help(topics));
    run("many", {KEY_LEFT, 'Q'});
    EXPECT_EQ(help.relatedCount, 3);  // three lines of 48 hold three titles of 40
    EXPECT_EQ(help.relatedLines, 3);
    EXPECT_EQ(captures[1].highlightRow, 23);  // Left wraps to the third
    EXPECT_EQ(text_at(captures[0], 3), "many text");
}

TEST_F(HelpViewerTest, MoreScreensThanTheHistoryStopAtItsEnd) {
    RawTopic tall{"tall", "Tall", {}, {}};
    for (int b = 0; b < 19; ++b) {
        std::string prefix = "b";
        prefix += std::to_string(b);
        tall.blocks.push_back(numbered(prefix, 60));
    }
    install_bytes(write_raw_help({{"/unknown", "Unknown", {{"u"}}, {}}, tall}));
    std::vector<KeyCode> keys(HELP_HISTORY_SIZE + 5, KEY_PGDN);
    for (int i = 0; i < HELP_HISTORY_SIZE + 2; ++i) keys.push_back(KEY_PGUP);
    keys.push_back('Q');
    run("tall", keys);
    int down = HELP_HISTORY_SIZE + 5;
    // The last screen the history can hold stays; further PgDn beep.
    EXPECT_EQ(captures[down].text, captures[HELP_HISTORY_SIZE - 1].text);
    EXPECT_NE(captures[HELP_HISTORY_SIZE - 1].text, captures[HELP_HISTORY_SIZE - 2].text);
    // PgUp goes all the way back to the first screen, then beeps.
    EXPECT_EQ(captures[down + HELP_HISTORY_SIZE - 1].text, captures[0].text);
    EXPECT_EQ(headless_low_tones(), 6 + 3);
}

}  // namespace
}  // namespace help_test
