// The command key reader and its one-key look-ahead.
#include "screen/shell/command_keys.h"

#include "engine/system/break_flag.h"
#include "screen/shell/help_entry.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/keyboard.h"

int16_t key_pending = 0;
int16_t key_kind = 0;
unsigned char key_char = 0;
int16_t key_special = 0;
int16_t command_active = 0;

// F1, F2 and F5 as the rest of the program knows them.
static KeyCode remap(KeyCode code) {
    switch (code) {
    case KEY_F1: return KEY_HELP;
    case KEY_F2: return KEY_CANCEL;
    case KEY_F5: return KEY_EDIT;
    default: return code;
    }
}

int read_command_key() {
    if (key_pending) return key_kind;
    KeyCode code;
    for (;;) {
        code = read_key();
        if (code < 256) {
            key_char = static_cast<unsigned char>(code);
        } else if (code < 512) {
            code = remap(code);
            key_special = static_cast<int16_t>(code - 256);
            if (code == KEY_CANCEL) take_break();
        }
        if (code != KEY_HELP) break;
        run_help();  // restores the screen when it ends; the caller never sees Help
    }
    help_error_context = 0;
    key_pending = 1;
    key_kind = static_cast<int16_t>(code & 0xFF00);
    return key_kind;
}

void consume_key() { key_pending = 0; }

int next_key() {
    consume_key();
    return read_command_key();
}

int current_char() { return static_cast<signed char>(key_char); }

int current_special() { return key_special; }

void command_keys_reset() {
    key_pending = 0;
    key_kind = 0;
    key_char = 0;
    key_special = 0;
    command_active = 0;
}
