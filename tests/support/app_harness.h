// A headless run of the whole program for screen tests.
//
// start() resets the program's global state, starts the program on the
// headless backend exactly as the real binary starts (notice, initialisation,
// main loop), and returns when it first waits for a key. keys() and text()
// feed keys and return when the program waits again (or has ended). The
// screen is then read as text lines (UTF-8 glyphs of the code page 437 cells)
// and attribute runs.
//
//   AppHarness h;
//   h.start();
//   h.keys({'/'});
//   EXPECT_EQ(h.line(2), "...");
//   h.keys({'Q', 'Y'});
//   EXPECT_TRUE(h.exited());
//
// The program runs on a thread of its own that is parked whenever it waits
// for a key, so only one side ever runs at a time. One harness at a time.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "screen/terminal/keyboard.h"

struct HarnessOptions {
    std::vector<std::string> args;  // command-line arguments after the program name
    bool colour = true;             // false: a monochrome display
    bool key_waiting = true;        // a blank is waiting at start, so no notice is shown
    std::vector<KeyCode> initial_keys;  // further keys waiting at start (after that blank)
    bool large = false;             // as --large on the command line
};

class AppHarness {
public:
    AppHarness() = default;
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Starts the program and runs it until it waits for a key.
    void start(const HarnessOptions& options = HarnessOptions{});
    // Feeds keys (characters 0-255 or KEY_ codes) and runs until the
    // program waits again or ends.
    void keys(std::initializer_list<KeyCode> codes);
    void keys(const std::vector<KeyCode>& codes);
    // Feeds every character of the text.
    void text(const char* characters);
    // Feeds a break (Ctrl-C) and runs on.
    void press_break();

    // Row 0-24 as text (80 glyphs), and its attributes as runs ("17x5 03x75").
    std::string line(int row) const;
    std::string attrs(int row) const;
    // All 25 rows, each ended by "\n".
    std::string screen() const;

    bool exited() const;
    int exit_code() const;
    // High tones (beeps) since start.
    int beeps() const;
};
