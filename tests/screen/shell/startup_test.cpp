// Start-up: the screen as it first appears, the notice, the command-line
// model and the configuration file's effect on the start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "engine/core/work_objects.h"
#include "screen/shell/startup.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

HarnessOptions with_args(std::vector<std::string> args) {
    HarnessOptions options;
    options.args = std::move(args);
    return options;
}

std::string blank_line() { return std::string(80, ' '); }

std::string pad(std::string text, size_t width = 80) {
    // Pads by glyphs: box-drawing glyphs take three UTF-8 bytes each.
    size_t glyphs = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++glyphs;
    if (glyphs < width) text.append(width - glyphs, ' ');
    return text;
}

std::string repeat(const char* glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

std::string title_line(const char* title) {
    std::string text = repeat("═", 20) + " " + title;
    int used = 21 + static_cast<int>(std::string(title).size());
    return text + repeat("═", 80 - used);
}

TEST(StartScreen, CellForCell) {
    AppHarness h;
    h.start();
    std::string expected[25];
    expected[0] = pad("(1r) Rule:", 73) + free_memory_text() + "OK";
    expected[1] = pad("For Help, type ? or press F1");
    expected[2] = title_line("VARIABLE SHEET ");
    expected[3] = "St Input" + repeat("─", 4) + " Name" + repeat("─", 3) + " Output" + repeat("─", 3) + " Unit" +
                  repeat("─", 5) + " Comment" + repeat("─", 31) + " ";
    for (int row = 4; row <= 12; ++row) expected[row] = blank_line();
    expected[13] = title_line("RULE SHEET ");
    expected[14] = "S Rule" + repeat("─", 73) + " ";
    for (int row = 15; row <= 23; ++row) expected[row] = blank_line();
    expected[24] = "  F1 Help  F2 Cancel  F5 Edit  F9 Solve  / Commands  = Sheets  ; Window switch  ";
    for (int row = 0; row < 25; ++row) EXPECT_EQ(h.line(row), expected[row]) << "row " << row;

    // Status line: label part, field content, memory and "OK" in the label colour.
    EXPECT_EQ(h.attrs(0), "02x11 03x62 02x7");
    EXPECT_EQ(h.attrs(1), "17x80");
    EXPECT_EQ(h.attrs(2), "02x80");
    EXPECT_EQ(h.attrs(13), "02x80");
    // The cell highlight on the rule column of the first rule row.
    EXPECT_EQ(h.attrs(15), "03x2 30x77 03x1");
    EXPECT_EQ(h.attrs(24),
              "07x2 1Ex2 17x5 07x2 1Ex2 17x7 07x2 1Ex2 17x5 07x2 1Ex2 17x6 07x2 "
              "1Ex1 17x9 07x2 1Ex1 17x7 07x2 1Ex1 17x14 07x2");
    EXPECT_EQ(h.beeps(), 0);
    EXPECT_FALSE(h.exited());
}

TEST(StartScreen, MonochromeUsesPlainAttributes) {
    AppHarness h;
    HarnessOptions options;
    options.colour = false;
    h.start(options);
    EXPECT_EQ(h.line(0), pad("(1r) Rule:", 73) + free_memory_text() + "OK");
    EXPECT_EQ(h.attrs(0), "07x80");
    EXPECT_EQ(h.attrs(1), "07x80");
    EXPECT_EQ(h.attrs(15), "07x2 70x77 07x1");
    EXPECT_EQ(h.attrs(24),
              "07x2 0Fx2 07x7 0Fx2 07x9 0Fx2 07x7 0Fx2 07x8 0Fx1 07x11 0Fx1 07x9 0Fx1 07x16");
}

// The first key after the start-up message is the first command.
TEST(StartScreen, KeyAfterTheHelpHintIsACommand) {
    AppHarness h;
    h.start();
    h.keys({'/'});
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
    EXPECT_EQ(h.line(1).substr(0, 58), blank_line().substr(0, 58));  // the hint is gone
}

TEST(Notice, WaitingKeyIsSwallowed) {
    struct Case {
        const char* label;
        KeyCode key;
    } cases[] = {{"character", '/'}, {"extended key", KEY_F3}, {"help key", KEY_F1}};
    for (const Case& c : cases) {
        AppHarness h;
        HarnessOptions options;
        options.key_waiting = false;
        options.initial_keys = {c.key};
        h.start(options);
        EXPECT_EQ(h.line(1), pad("For Help, type ? or press F1")) << c.label;
        EXPECT_EQ(h.beeps(), 0) << c.label;
        EXPECT_EQ(headless_queued(), 0) << c.label;
    }
}

// A clock the notice waits on, advanced by each pause; at `key_at` a key
// arrives.
int64_t fake_now = 0;
int64_t key_at = -1;
std::string notice_seen;

int64_t fake_clock() { return fake_now; }
void fake_pause() {
    if (notice_seen.empty()) notice_seen = screen_text_row(17);
    fake_now += 10;
    if (fake_now == key_at) headless_push_key('/');
}

class NoticeTiming : public ::testing::Test {
protected:
    void SetUp() override {
        fake_now = 1000;
        key_at = -1;
        notice_seen.clear();
        notice_clock = fake_clock;
        notice_pause = fake_pause;
    }
    void TearDown() override {
        notice_clock = saved_clock;
        notice_pause = saved_pause;
    }
    int64_t (*saved_clock)() = notice_clock;
    void (*saved_pause)() = notice_pause;
};

TEST_F(NoticeTiming, StaysFifteenSecondsWithoutAKey) {
    AppHarness h;
    HarnessOptions options;
    options.key_waiting = false;
    h.start(options);
    EXPECT_NE(notice_seen.find("Press any key to begin"), std::string::npos) << notice_seen;
    EXPECT_EQ(fake_now, 1000 + 15000);
    EXPECT_EQ(h.line(1), pad("For Help, type ? or press F1"));
    EXPECT_EQ(h.line(17), blank_line());  // cleared before the sheets were drawn
}

TEST_F(NoticeTiming, KeyEndsItAndIsSwallowed) {
    key_at = 1000 + 3000;
    AppHarness h;
    HarnessOptions options;
    options.key_waiting = false;
    h.start(options);
    EXPECT_EQ(fake_now, key_at);
    EXPECT_EQ(h.line(1), pad("For Help, type ? or press F1"));  // the "/" opened no menu
    EXPECT_EQ(headless_queued(), 0);
}

TEST(CommandLine, MissingFileShowsItsErrorAndRunsOn) {
    ScopedWorkDir dir;
    AppHarness h;
    h.start(with_args({"NOSUCH", "OTHER"}));
    EXPECT_EQ(h.line(1), pad("File Does Not Exist"));
    EXPECT_EQ(h.attrs(1), "47x80");
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(std::string(text_chars(last_file_name), last_file_name->length), "NOSUCH");
    h.keys({'/'});  // the key that dismisses the error is carried out
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

// A model named on the command line may have a path as long as the host
// allows; the storage prompts, which cannot show it, then offer no name.
TEST(CommandLine, AModelWithALongPathLoads) {
    ScopedWorkDir dir;
    std::string deep = dir.path();
    for (int level = 0; level < 3; ++level) {
        deep += "/" + std::string(40, static_cast<char>('a' + level));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    {
        std::ofstream out(deep + "/M.QV", std::ios::binary);
        out << "QV!2\r\n=r\r\n#1\r\n:r\r\ny = 3*x\r\n";
    }
    AppHarness h;
    h.start(with_args({deep + "/M"}));
    EXPECT_EQ(h.line(15).substr(0, 9), "* y = 3*x");
    EXPECT_EQ(h.beeps(), 0);
    EXPECT_EQ(last_file_name->length, 0);
}

TEST(Configuration, InvalidFileSkipsTheModelAndRunsOn) {
    ScopedWorkDir dir;
    dir.write("ZAVRIN.CFG", {"B: N", "X: Y"});
    AppHarness h;
    h.start(with_args({"MODEL"}));
    EXPECT_EQ(h.line(1), pad("Invalid configuration file"));
    EXPECT_EQ(h.attrs(1), "47x80");
    EXPECT_EQ(h.line(24), blank_line());  // the line before the bad one took effect
    EXPECT_EQ(last_file_name->length, 0);  // the model was not loaded
    h.keys({'/'});
    EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos);
}

TEST(Configuration, LegendOffStaysOffAfterRepaints) {
    ScopedWorkDir dir;
    dir.write("ZAVRIN.CFG", {"; display", "BOTTOM LINE: no", "SLOW SCREEN: YES", "SORT OF LINES: N"});
    AppHarness h;
    h.start();
    EXPECT_EQ(h.line(1), pad("For Help, type ? or press F1"));
    EXPECT_EQ(h.line(24), blank_line());
    EXPECT_EQ(h.attrs(24), "07x80");
    EXPECT_EQ(h.line(2), repeat("=", 20) + " VARIABLE SHEET " + repeat("=", 44));
    EXPECT_EQ(h.line(3).substr(0, 12), "St Input----");
    h.keys({12 /* Ctrl-L */});
    EXPECT_EQ(h.line(24), blank_line());
    h.keys({'/', KEY_ESC});
    EXPECT_EQ(h.line(24), blank_line());
}

TEST(Configuration, MonochromeSetChosenByTheFile) {
    ScopedWorkDir dir;
    dir.write("ZAVRIN.CFG", {"USE COLOUR: n"});
    AppHarness h;
    h.start();
    EXPECT_EQ(h.attrs(0), "07x80");
    EXPECT_EQ(h.attrs(1), "07x80");
}

}  // namespace
