// Terminal keys to keyboard words: the table from curses key numbers, wide
// characters, and the pairing of Esc with a following character.
#include "screen/terminal/key_map.h"

#include <curses.h>

#include "engine/system/cp437.h"
#include "screen/terminal/bios_keys.h"

namespace {

struct CursesKey {
    int curses_key;
    uint16_t word;
};

constexpr uint16_t BACKSPACE_WORD = bios_key(8, 0x0E);
constexpr uint16_t ENTER_WORD = bios_key(13, 0x1C);
constexpr uint16_t UNLISTED_WORD = bios_key(0, SCAN_UNLISTED);

const CursesKey CURSES_KEYS[] = {
    {KEY_UP, bios_key(0, SCAN_UP)},       {KEY_DOWN, bios_key(0, SCAN_DOWN)},
    {KEY_LEFT, bios_key(0, SCAN_LEFT)},   {KEY_RIGHT, bios_key(0, SCAN_RIGHT)},
    {KEY_HOME, bios_key(0, SCAN_HOME)},   {KEY_END, bios_key(0, SCAN_END)},
    {KEY_PPAGE, bios_key(0, SCAN_PGUP)},  {KEY_NPAGE, bios_key(0, SCAN_PGDN)},
    {KEY_IC, bios_key(0, SCAN_INS)},      {KEY_DC, bios_key(0, SCAN_DEL)},
    {KEY_BTAB, bios_key(0, SCAN_BACKTAB)}, {KEY_BACKSPACE, BACKSPACE_WORD},
    {KEY_ENTER, ENTER_WORD},
    // The keypad's corners and the keys some terminals send for Home and End.
    {KEY_A1, bios_key(0, SCAN_HOME)},     {KEY_A3, bios_key(0, SCAN_PGUP)},
    {KEY_C1, bios_key(0, SCAN_END)},      {KEY_C3, bios_key(0, SCAN_PGDN)},
    {KEY_FIND, bios_key(0, SCAN_HOME)},   {KEY_SELECT, bios_key(0, SCAN_END)},
};

}  // namespace

int map_curses_key(int curses_key) {
    if (curses_key == KEY_RESIZE || curses_key == KEY_MOUSE) return -1;
    if (curses_key >= KEY_F(1) && curses_key <= KEY_F(10)) return bios_key(0, SCAN_F1 + curses_key - KEY_F(1));
    for (const CursesKey& k : CURSES_KEYS)
        if (k.curses_key == curses_key) return k.word;
    return UNLISTED_WORD;
}

int map_curses_char(char32_t character) {
    if (character == 0) return bios_key(0, SCAN_CTRL_2);
    if (character == 127) return BACKSPACE_WORD;  // the Backspace key of most terminals
    if (character == 13) return ENTER_WORD;
    if (character < 127) return bios_key(static_cast<int>(character), 0);
    int byte = unicode_to_cp437(character);
    return byte >= 0x80 ? bios_key(byte, 0) : UNLISTED_WORD;
}

namespace {

// Swallows one byte of an unknown sequence; false when the byte is not part
// of it (and the sequence has ended).
bool swallow(KeyDecoder* decoder, int is_function_key, int code, long now_ms) {
    if (!decoder->swallowing) return false;
    bool in_time = now_ms - decoder->last_ms <= ESC_PAIR_MS;
    if (is_function_key || !in_time || code < 0x20 || code > 0x7E) {
        decoder->swallowing = 0;
        return false;
    }
    decoder->last_ms = now_ms;
    bool final_byte = decoder->swallowing == 'O' || code >= 0x40;
    if (final_byte) decoder->swallowing = 0;
    return true;
}

}  // namespace

int key_decoder_feed(KeyDecoder* decoder, int is_function_key, int code, long now_ms, int out[2]) {
    int count = 0;
    if (swallow(decoder, is_function_key, code, now_ms)) return 0;
    if (decoder->held_esc) {
        decoder->held_esc = 0;
        // Only "[" and "O" at once after Esc start a sequence the terminal
        // description does not know; it reads as one unlisted key. Any other
        // character is a key of its own: a script (or a quick typist) that
        // sends Esc and then "=" means Esc, then "=".
        bool sequence = !is_function_key && (code == '[' || code == 'O') &&
                        now_ms - decoder->esc_time_ms <= ESC_PAIR_MS;
        if (sequence) {
            decoder->swallowing = code;
            decoder->last_ms = now_ms;
            out[0] = UNLISTED_WORD;
            return 1;
        }
        out[count++] = bios_key(27, 0x01);
    }
    if (!is_function_key && code == 27) {
        decoder->held_esc = 1;
        decoder->esc_time_ms = now_ms;
        return count;
    }
    int word = is_function_key ? map_curses_key(code) : map_curses_char(static_cast<char32_t>(code));
    if (word >= 0) out[count++] = word;
    return count;
}

int key_decoder_tick(KeyDecoder* decoder, long now_ms, int* out) {
    if (!decoder->held_esc || now_ms - decoder->esc_time_ms <= ESC_PAIR_MS) return 0;
    decoder->held_esc = 0;
    *out = bios_key(27, 0x01);
    return 1;
}

int key_decoder_wait_ms(const KeyDecoder* decoder, long now_ms) {
    if (!decoder->held_esc) return -1;
    long left = decoder->esc_time_ms + ESC_PAIR_MS + 1 - now_ms;
    return left > 0 ? static_cast<int>(left) : 0;
}
