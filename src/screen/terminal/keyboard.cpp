// The key reader: keyboard words into bytes (raw_key) and KeyCodes
// (read_key), and the console view of the start-up notice.
//
// One keyboard word of look-ahead lets the console ask whether a key is
// waiting without losing it.
#include "screen/terminal/keyboard.h"

#include "engine/system/break_flag.h"
#include "screen/terminal/renderer.h"
#include "screen/terminal/screen.h"

uint8_t pending_scan = 0;

namespace {

int lookahead = -1;  // a word taken from the backend and not yet handed out

// The next word; with `wait` 0, -1 when none is waiting.
int next_word(int wait) {
    if (lookahead >= 0) {
        int word = lookahead;
        lookahead = -1;
        return word;
    }
    if (wait) present_screen();
    int word = active_renderer()->next_key(wait);
    if (word >= 0) note_key_taken();
    return word;
}

int peek_word() {
    if (lookahead < 0) lookahead = active_renderer()->next_key(0);
    return lookahead;
}

// Ctrl-C, Ctrl-2 and the break code never reach the console.
bool hidden_from_console(int word) {
    return bios_char(static_cast<uint16_t>(word)) == 3 || word == bios_key(0, SCAN_CTRL_2) || word == bios_key(0, SCAN_BREAK);
}

struct ScanKey {
    uint8_t scan;
    KeyCode key;
};

constexpr ScanKey SCAN_KEYS[] = {
    {SCAN_CTRL_2, KEY_CANCEL}, {SCAN_LEFT, KEY_LEFT}, {SCAN_RIGHT, KEY_RIGHT}, {SCAN_DOWN, KEY_DOWN},
    {SCAN_UP, KEY_UP},         {SCAN_HOME, KEY_HOME}, {SCAN_END, KEY_END},     {SCAN_PGUP, KEY_PGUP},
    {SCAN_PGDN, KEY_PGDN},     {SCAN_BACKTAB, KEY_BACKTAB}, {SCAN_DEL, KEY_DEL}, {SCAN_INS, KEY_INS},
};

struct ControlKey {
    uint8_t character;
    KeyCode key;
};

constexpr ControlKey CONTROL_KEYS[] = {
    {5, KEY_EDIT}, {8, KEY_BACKSPACE}, {9, KEY_TAB}, {12, KEY_REDRAW}, {13, KEY_ENTER}, {27, KEY_ESC}, {17, '?'},
};

KeyCode key_from_scan(int scan) {
    if (scan >= SCAN_F1 && scan <= SCAN_F10) return static_cast<KeyCode>(scan + 238);
    for (const ScanKey& k : SCAN_KEYS)
        if (k.scan == scan) return k.key;
    return ' ';
}

KeyCode key_from_char(int character) {
    if (character == '?') return KEY_HELP;
    if (character >= 32) return static_cast<KeyCode>(character);
    for (const ControlKey& k : CONTROL_KEYS)
        if (k.character == character) return k.key;
    return static_cast<KeyCode>(character);
}

}  // namespace

void install_keyboard_hooks() {
    install_break_handler();
    pending_scan = 0;
    lookahead = -1;
}

void remove_keyboard_hooks() { remove_break_handler(); }

int raw_key() {
    if (pending_scan != 0) {
        int scan = pending_scan;
        pending_scan = 0;
        return scan;
    }
    int word = next_word(1);
    int character = bios_char(static_cast<uint16_t>(word));
    if (character != 0) return character;
    int scan = bios_scan(static_cast<uint16_t>(word));
    pending_scan = static_cast<uint8_t>(scan == SCAN_BREAK ? SCAN_CTRL_2 : scan);
    return 0;
}

KeyCode read_key() {
    if (break_flag) return KEY_CANCEL;
    int character = raw_key();
    if (character == 0) return key_from_scan(raw_key());
    return key_from_char(character);
}

KeyCode key_from_bios(uint16_t word) {
    int character = bios_char(word);
    if (character != 0) return key_from_char(character);
    int scan = bios_scan(word);
    return key_from_scan(scan == SCAN_BREAK ? SCAN_CTRL_2 : scan);
}

void flush_keyboard() {
    lookahead = -1;
    active_renderer()->flush();
    pending_scan = 0;
}

int console_key_waiting() {
    for (;;) {
        int word = peek_word();
        if (word < 0) return 0;
        if (!hidden_from_console(word)) return 1;
        lookahead = -1;
    }
}

int console_read_char() {
    static int console_scan = -1;  // second half of an extended key
    if (console_scan >= 0) {
        int scan = console_scan;
        console_scan = -1;
        return scan;
    }
    for (;;) {
        int word = next_word(1);
        if (hidden_from_console(word)) continue;
        int character = bios_char(static_cast<uint16_t>(word));
        if (character == 0) console_scan = bios_scan(static_cast<uint16_t>(word));
        return character;
    }
}
