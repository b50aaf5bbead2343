// From terminal keys to keyboard words.
//
// curses decodes the terminal's escape sequences (keypad mode, terminfo) into
// its own key numbers and wide characters. This table turns each into the
// (character, scan code) word the old keyboard service gave. The one
// sequences curses leaves to us are the ones the terminal description does
// not know (Esc, "[" or "O", parameters, a final byte): the decoder below
// takes events with their arrival time and turns such a sequence into one
// unlisted key, so it is tested without a terminal and without waiting.
#pragma once

#include <cstdint>

// The keyboard word for a curses function-key number (KEY_F(1), KEY_UP, ...).
// Named keys outside the old key table give scan SCAN_UNLISTED with
// character 0; -1 for numbers that are not keys (mouse, resize).
int map_curses_key(int curses_key);

// The keyboard word for a wide character from the terminal: ASCII as
// itself, other characters as their code page 437 byte; characters without
// one give an unlisted extended key (-1 never happens). NUL (Ctrl-2,
// Ctrl-Space) gives the Ctrl-2 word, character 0 scan 3.
int map_curses_char(char32_t character);

// Esc pairing. Feed events in arrival order; an event is a character or a
// curses key number, with a time in milliseconds. Esc is held back: if "["
// or "O" arrives within `ESC_PAIR_MS` an unknown sequence begins (one
// unlisted extended key); otherwise Esc stands alone and what follows is a
// key of its own, so Esc and a character sent together stay two keys.
constexpr int ESC_PAIR_MS = 10;

// When the partner is "[" or "O", the rest of a sequence the terminal
// description does not know (parameters and a final byte, arriving at once)
// is swallowed, so an unknown key gives one unlisted key and no stray
// characters.
struct KeyDecoder {
    int held_esc;      // 1 while an Esc waits for its partner
    long esc_time_ms;  // when it came
    int swallowing;    // 0, or '[' / 'O' while the rest of a sequence is dropped
    long last_ms;      // when the last swallowed byte came
};

// Feeds one event. Writes up to two keyboard words to `out` and returns how
// many (0 when Esc is held back).
int key_decoder_feed(KeyDecoder* decoder, int is_function_key, int code, long now_ms, int out[2]);

// The time has moved on with nothing arriving: a held Esc older than
// ESC_PAIR_MS is released. Returns 1 with the word in *out, else 0.
int key_decoder_tick(KeyDecoder* decoder, long now_ms, int* out);

// Milliseconds until a held Esc must be released (-1 when nothing is held).
int key_decoder_wait_ms(const KeyDecoder* decoder, long now_ms);
