// The key reader: keyboard words to KeyCodes, the break, and the headless
// key queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/system/break_flag.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"

namespace {

// SetUp and TearDown both take any pending break and call break_after_polls(0), so a break raised
// in one test cannot carry into the next. SetUp also starts the headless screen and installs the
// keyboard hooks that read_key and the console calls work through.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        take_break();
        break_after_polls(0);
        headless_start();
        install_keyboard_hooks();
    }
    void TearDown() override {
        take_break();
        break_after_polls(0);
    }
};

// Each word is checked twice: directly with key_from_bios, and through the headless queue with
// read_key, so both paths must agree with the table. Some entries are not the obvious ones. '?'
// gives KEY_HELP, while Ctrl-Q gives a literal '?'. Ctrl-C (3) and Ctrl-S (19) stay plain
// characters. A byte with scan 0, such as 0x82, passes unchanged. F11, F12 and Alt-X read as a
// blank.
TEST_F(Keyboard, WordsGiveTheKeyCodesOfTheTable) {
    struct Case {
        int character, scan;
        KeyCode expected;
    } cases[] = {
        {'a', 0x1E, 'a'},       {'?', 0x35, KEY_HELP},     {17, 0x10, '?'},           // Ctrl-Q types "?"
        {5, 0x12, KEY_EDIT},    {8, 0x0E, KEY_BACKSPACE},  {9, 0x0F, KEY_TAB},        {12, 0x26, KEY_REDRAW},
        {13, 0x1C, KEY_ENTER},  {27, 0x01, KEY_ESC},       {3, 0x2E, 3},              // Ctrl-C stays a character
        {19, 0x1F, 19},         {0x82, 0, 0x82},           {' ', 0x39, ' '},
        {0, 0x3B, KEY_F1},      {0, 0x44, KEY_F10},        {0, 0x3F, KEY_F5},
        {0, 0x4B, KEY_LEFT},    {0, 0x4D, KEY_RIGHT},      {0, 0x50, KEY_DOWN},       {0, 0x48, KEY_UP},
        {0, 0x47, KEY_HOME},    {0, 0x4F, KEY_END},        {0, 0x49, KEY_PGUP},       {0, 0x51, KEY_PGDN},
        {0, 0x0F, KEY_BACKTAB}, {0, 0x53, KEY_DEL},        {0, 0x52, KEY_INS},
        {0, 0x03, KEY_CANCEL},  {0, 0x00, KEY_CANCEL},     // Ctrl-2 and the break code
        {0, 0x85, ' '},         {0, 0x86, ' '},            {0, 0x2D, ' '},            // F11, F12, Alt-X: a blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_from_bios(bios_key(c.character, c.scan)), c.expected)
            << "character " << c.character << " scan " << c.scan;
        headless_push_bios(c.character, c.scan);
        EXPECT_EQ(read_key(), c.expected) << "read: character " << c.character << " scan " << c.scan;
    }
}

// An extended key comes out in two reads. The first returns 0 and parks the scan (0x3D for F3) in
// pending_scan. The second returns that scan and clears pending_scan. Only after that is the next
// queued key read.
TEST_F(Keyboard, RawKeyGivesAnExtendedKeyInTwoHalves) {
    headless_push_key(KEY_F3);
    headless_push_key('x');
    EXPECT_EQ(raw_key(), 0);
    EXPECT_EQ(pending_scan, 0x3D);
    EXPECT_EQ(raw_key(), 0x3D);
    EXPECT_EQ(pending_scan, 0);
    EXPECT_EQ(raw_key(), 'x');
}

// Every named key pushed in must come back unchanged and in order, and the reads must leave
// nothing queued.
TEST_F(Keyboard, PushedNamedKeysComeBackAsThemselves) {
    const KeyCode keys[] = {KEY_CANCEL, KEY_ENTER, KEY_BACKSPACE, KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_UP,
                            KEY_HOME,   KEY_END,   KEY_EDIT,      KEY_HELP, KEY_REDRAW, KEY_PGUP, KEY_PGDN,
                            KEY_TAB,    KEY_BACKTAB, KEY_DEL,     KEY_INS,  KEY_ESC,  KEY_F1,   KEY_F2,
                            KEY_F9,     KEY_F10,   'A',           0xE3};
    for (KeyCode k : keys) headless_push_key(k);
    for (KeyCode k : keys) EXPECT_EQ(read_key(), k);
    EXPECT_EQ(headless_queued(), 0);
}

// A raised break makes read_key return KEY_CANCEL without touching the queue. It keeps doing so
// until take_break, which returns 1 once and then 0. After that, the 'a' queued earlier is still
// there to be read.
TEST_F(Keyboard, APendingBreakGivesCancelWithoutReading) {
    headless_push_key('a');
    raise_break();
    EXPECT_EQ(read_key(), KEY_CANCEL);
    EXPECT_EQ(read_key(), KEY_CANCEL) << "the flag stays until taken";
    EXPECT_EQ(break_pending(), 1);
    EXPECT_EQ(take_break(), 1);
    EXPECT_EQ(take_break(), 0);
    EXPECT_EQ(read_key(), 'a') << "the key queued before was not read";
}

// A break that arrives in the queue sets break_flag, and the read gives a single Cancel. Once the
// flag is taken, the next read gives 'b' with no second Cancel.
TEST_F(Keyboard, BreakWhileWaitingGivesOneCancelOnly) {
    headless_push_break();
    headless_push_key('b');
    EXPECT_EQ(read_key(), KEY_CANCEL);
    EXPECT_EQ(break_flag, 1);
    EXPECT_EQ(take_break(), 1);
    EXPECT_EQ(read_key(), 'b') << "no second Cancel follows";
}

// With break_after_polls(3), the first two polls see nothing and the third reports the break. The
// break keeps being reported until take_break clears it.
TEST_F(Keyboard, LongOperationsSeeTheBreakAtTheirNextPoll) {
    break_after_polls(3);
    EXPECT_EQ(break_pending(), 0);
    EXPECT_EQ(break_pending(), 0);
    EXPECT_EQ(break_pending(), 1);
    EXPECT_EQ(break_pending(), 1);
    EXPECT_EQ(take_break(), 1);
    EXPECT_EQ(break_pending(), 0);
}

// console_key_waiting throws away Cancel and Ctrl-C words as it looks. With only those queued, it
// answers 0 and leaves the queue empty. F1 then reaches the console as two bytes, 0 followed by
// its scan 0x3B.
TEST_F(Keyboard, TheConsoleNeverSeesCtrl2OrBreakOrCtrlC) {
    headless_push_key(KEY_CANCEL);  // Ctrl-2
    headless_push_bios(3, 0x2E);    // Ctrl-C
    EXPECT_EQ(console_key_waiting(), 0) << "hidden codes alone: nothing waiting";
    EXPECT_EQ(headless_queued(), 0) << "asking removed them";
    headless_push_key(KEY_CANCEL);
    headless_push_key(KEY_F1);
    headless_push_key('z');
    EXPECT_EQ(console_key_waiting(), 1);
    EXPECT_EQ(console_read_char(), 0);
    EXPECT_EQ(console_read_char(), 0x3B);
    EXPECT_EQ(console_read_char(), 'z');
}

// Looking does not consume the key: two looks still leave KEY_UP for read_key, and only that read
// empties the queue.
TEST_F(Keyboard, TheWaitingKeyIsKeptForTheReader) {
    headless_push_key(KEY_UP);
    EXPECT_EQ(console_key_waiting(), 1);
    EXPECT_EQ(console_key_waiting(), 1);
    EXPECT_EQ(read_key(), KEY_UP);
    EXPECT_EQ(console_key_waiting(), 0);
}

// The flush must clear the parked scan too. Without that, the next read would return F4's scan
// 0x3E instead of 'k'.
TEST_F(Keyboard, FlushForgetsAHalfReadExtendedKey) {
    headless_push_key(KEY_F4);
    EXPECT_EQ(raw_key(), 0);
    flush_keyboard();
    EXPECT_EQ(pending_scan, 0);
    headless_push_key('k');
    EXPECT_EQ(read_key(), 'k');
}

// Each read_key presents the screen once before it waits, so two reads add exactly two presents.
TEST_F(Keyboard, TheScreenIsPresentedBeforeEveryWait) {
    headless_push_text("ab");
    int before = headless_presents();
    read_key();
    read_key();
    EXPECT_EQ(headless_presents(), before + 2);
}

// Work between two keys presents (through break_pending) only once it has
// run WORK_FRAME_MS since the key was taken or the screen last presented,
// so a quick answer to a key goes out whole at the next wait.
TEST_F(Keyboard, WorkPresentsOnlyOnceItIsDue) {
    // Right after a key is taken, the frame time has not run out, so nothing is presented. After
    // WORK_FRAME_MS+5 ms one present happens, and it restarts the clock, so the call just after it
    // presents nothing.
    headless_push_text("a");
    read_key();
    int before = headless_presents();
    present_screen_if_due();
    EXPECT_EQ(headless_presents(), before);
    std::this_thread::sleep_for(std::chrono::milliseconds(WORK_FRAME_MS + 5));
    present_screen_if_due();
    EXPECT_EQ(headless_presents(), before + 1);
    present_screen_if_due();
    EXPECT_EQ(headless_presents(), before + 1);
}

// Thrown from the hook to end a blocking read.
struct ScriptEnded {};

// The hook runs when read_key finds the queue empty. An exception thrown from the hook ends the
// read instead of leaving it waiting.
TEST_F(Keyboard, ARunDryQueueCallsTheHookWhichMayEndTheRun) {
    headless_on_empty([] { throw ScriptEnded{}; });
    headless_push_key('q');
    EXPECT_EQ(read_key(), 'q');
    EXPECT_THROW(read_key(), ScriptEnded);
}

// The read does not fail if the hook refills the queue; it goes on with the new keys.
TEST_F(Keyboard, TheHookMayFeedMoreKeys) {
    headless_on_empty([] { headless_push_text("more"); });
    EXPECT_EQ(read_key(), 'm');
    EXPECT_EQ(read_key(), 'o');
}

// A non-blocking look on an empty queue answers 0, and the hook that throws proves it is never
// called.
TEST_F(Keyboard, ANonBlockingLookNeverCallsTheHook) {
    headless_on_empty([] { throw ScriptEnded{}; });
    EXPECT_EQ(console_key_waiting(), 0);
}

}  // namespace
