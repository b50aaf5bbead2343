// The command key reader: the one-key look-ahead through which every
// interactive part of the program reads the keyboard.
//
// A key read here stays pending until someone consumes it, so a key that
// dismisses a message or a menu can be carried out as the next command. F1
// becomes Help, F2 Cancel and F5 Edit; Help runs the help viewer at once,
// wherever the program waits, and the caller never sees it.
#pragma once

#include <cstdint>

extern int16_t key_pending;     // 1 while a key has been read and not consumed
extern int16_t key_kind;        // 0 for a character key, 256 for a special key
extern unsigned char key_char;  // the character of the last character key
extern int16_t key_special;     // the special code (KeyCode minus 256) of the last special key
extern int16_t command_active;  // 0 while the main loop waits at top level, else 1

// Returns key_kind of the pending key, reading a new one when none is pending.
int read_command_key();
// Drops the pending key.
void consume_key();
// consume_key, then read_command_key: waits for "any key", leaving it pending.
int next_key();
// key_char as a signed 8-bit value widened.
int current_char();
// key_special.
int current_special();

// Clears the reader's state (start-up and tests).
void command_keys_reset();
