// The headless backend: the screen is only the buffer, keys come from a
// queue that tests fill.
//
// Scripted runs push keys, run the program, then read the screen back as 25
// lines of text and, separately, as attributes. When the program waits for a
// key and the queue is empty, the reader calls the hook installed with
// headless_on_empty. A test harness throws a C++ exception from that hook to
// end a scripted run (the program's own code has no exceptions, so the
// exception passes straight up to the harness). A hook may also push more
// keys and return. If no hook is set, or the hook returns without pushing a
// key, the run is aborted with a message: a script that runs dry is a test
// error, never an endless loop.
#pragma once

#include <cstdint>
#include <string>

#include "screen/terminal/keyboard.h"

// Makes the headless backend active, empties the queue, clears the buffer,
// resets the counters and the hook, and reports colour (monochrome with 0).
void headless_start(int colour = 1);

// Queues what a key gives: a character 0-255 or a named key. Named keys that
// come from an extended key are queued as it (KEY_F1 as scan 0x3B, ...);
// KEY_CANCEL is queued as Ctrl-2, KEY_ENTER as character 13, KEY_HELP as "?",
// KEY_EDIT as Ctrl-E, and so on. Keys that only the command key reader
// makes need their own key: push KEY_F2 for Cancel.
void headless_push_key(KeyCode key);
// Queues every byte of a NUL-terminated string as a character key.
void headless_push_text(const char* text);
// Queues a raw keyboard word.
void headless_push_bios(int character, int scan);
// Queues a break (Ctrl-C): when the reader reaches it, the break flag is
// raised, as if Ctrl-C had been pressed at that moment.
void headless_push_break();
// The number of keys still queued.
int headless_queued();

using HeadlessHook = void (*)();
void headless_on_empty(HeadlessHook hook);

// Counters since headless_start.
int headless_beeps();      // high tones
int headless_low_tones();  // low tones
int headless_presents();

// The screen as 25 lines of 80 characters, each line ended by "\n". Each
// character byte is shown as UTF-8 of its code page 437 glyph (box drawing,
// accented letters); byte 0 shows as a blank.
std::string screen_text_dump();
// One row of the same, without the line end.
std::string screen_text_row(int row);
// The attributes of one row as runs: two hex digits, "x", the run length,
// runs separated by one blank, e.g. "17x5 03x75".
std::string screen_attr_row(int row);
// All 25 rows of screen_attr_row, each ended by "\n".
std::string screen_attr_dump();
