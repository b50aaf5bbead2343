// Terminal keys to keyboard words (being built).
#include "platform/key_map.h"

int map_curses_key(int) { return -1; }
int map_curses_char(char32_t) { return -1; }
int key_decoder_feed(KeyDecoder*, int, int, long, int*) { return 0; }
int key_decoder_tick(KeyDecoder*, long, int*) { return 0; }
int key_decoder_wait_ms(const KeyDecoder*, long) { return -1; }
