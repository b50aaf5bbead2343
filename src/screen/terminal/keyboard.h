// The keyboard: keystrokes as KeyCodes.
//
// Below the program sits a keyboard service in the manner of the old PC
// firmware: every keystroke is a 16-bit word, the scan code in the high byte
// and the character in the low byte (character 0 for an extended key such as
// F1 or an arrow). The active backend (the terminal or the headless test
// backend, see renderer.h) produces these words. `raw_key` hands them out a
// byte at a time and `read_key` turns them into KeyCodes: characters 0-255
// (code page 437 bytes) or the named keys from 257 up.
//
// Never include this header together with <curses.h>: curses defines macros
// with the same names as the KEY_ constants below.
#pragma once

#include <cstdint>

#include "screen/terminal/bios_keys.h"

using KeyCode = uint16_t;

// Named keys. The low byte is the special code the program switches on.
constexpr KeyCode KEY_CANCEL = 257;     // a pending break; Ctrl-2 (NUL); F2 via the command key reader
constexpr KeyCode KEY_ENTER = 258;      // character 13
constexpr KeyCode KEY_BACKSPACE = 259;  // character 8
constexpr KeyCode KEY_LEFT = 260;       // scan 0x4B
constexpr KeyCode KEY_RIGHT = 261;      // scan 0x4D
constexpr KeyCode KEY_DOWN = 262;       // scan 0x50
constexpr KeyCode KEY_UP = 263;         // scan 0x48
constexpr KeyCode KEY_HOME = 268;       // scan 0x47
constexpr KeyCode KEY_END = 269;        // scan 0x4F
constexpr KeyCode KEY_EDIT = 270;       // character 5 (Ctrl-E); F5 via the command key reader
constexpr KeyCode KEY_HELP = 271;       // "?" (63); F1 via the command key reader
constexpr KeyCode KEY_REDRAW = 272;     // character 12 (Ctrl-L)
constexpr KeyCode KEY_PGUP = 273;       // scan 0x49
constexpr KeyCode KEY_PGDN = 274;       // scan 0x51
constexpr KeyCode KEY_TAB = 275;        // character 9
constexpr KeyCode KEY_BACKTAB = 276;    // scan 0x0F (Shift-Tab)
constexpr KeyCode KEY_DEL = 277;        // scan 0x53
constexpr KeyCode KEY_INS = 278;        // scan 0x52
constexpr KeyCode KEY_ESC = 279;        // character 27
constexpr KeyCode KEY_F1 = 297;         // scans 0x3B-0x44 give the scan code plus 238
constexpr KeyCode KEY_F2 = 298;
constexpr KeyCode KEY_F3 = 299;
constexpr KeyCode KEY_F4 = 300;
constexpr KeyCode KEY_F5 = 301;
constexpr KeyCode KEY_F6 = 302;
constexpr KeyCode KEY_F7 = 303;
constexpr KeyCode KEY_F8 = 304;
constexpr KeyCode KEY_F9 = 305;
constexpr KeyCode KEY_F10 = 306;

// The scan code of an extended key whose first half (0) `raw_key` has
// returned and whose second half it has not; 0 when none.
extern uint8_t pending_scan;

// Installs the break handling (Ctrl-C raises the break flag) and makes
// the active backend ready to read. Called once at start; removed by
// `remove_keyboard_hooks`, which the exit handler calls.
void install_keyboard_hooks();
void remove_keyboard_hooks();

// One byte: a character code, or 0 followed on the next call by the scan
// code of an extended key. Waits for a key if none is waiting; the screen
// is presented on the terminal before every wait. A break arriving during
// the wait is delivered as the Ctrl-Break word (character 0, scan 0), which
// comes out as 0 then 3.
int raw_key();

// A KeyCode; waits for a key. Returns KEY_CANCEL at once, reading nothing,
// while the break flag is set (the flag is left set; see take_break).
KeyCode read_key();

// Reads and throws away every key waiting, then clears pending_scan.
void flush_keyboard();

// The character to KeyCode step of read_key, for a keyboard word: what
// read_key returns for that keystroke (with no break pending).
KeyCode key_from_bios(uint16_t word);

// The console view used by the start-up notice, which sees the keyboard
// through the same filter as the old operating system did: Ctrl-2 and the
// break code are hidden (read away silently). Nothing ever waits here
// unless stated.
// 1 if a key other than a hidden one is waiting, else 0; never waits.
int console_key_waiting();
// Waits for a key that is not hidden and returns its character (0 for an
// extended key, whose scan code the next call returns).
int console_read_char();
