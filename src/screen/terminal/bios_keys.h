// Keyboard words as the old keyboard service gave them: the scan code in
// the high byte and the character in the low byte (character 0 for an
// extended key such as F1 or an arrow). Free of the KEY_ names, so the
// terminal backend can use it beside <curses.h>.
#pragma once

#include <cstdint>

// Scan codes of the extended keys (the high byte of a keyboard word whose
// character is 0).
constexpr int SCAN_BREAK = 0x00;  // what the firmware stores for Ctrl-Break
constexpr int SCAN_CTRL_2 = 0x03;
constexpr int SCAN_BACKTAB = 0x0F;
constexpr int SCAN_F1 = 0x3B;
constexpr int SCAN_F10 = 0x44;
constexpr int SCAN_HOME = 0x47;
constexpr int SCAN_UP = 0x48;
constexpr int SCAN_PGUP = 0x49;
constexpr int SCAN_LEFT = 0x4B;
constexpr int SCAN_RIGHT = 0x4D;
constexpr int SCAN_END = 0x4F;
constexpr int SCAN_DOWN = 0x50;
constexpr int SCAN_PGDN = 0x51;
constexpr int SCAN_INS = 0x52;
constexpr int SCAN_DEL = 0x53;
constexpr int SCAN_UNLISTED = 0x85;  // F11, F12, Alt combinations and the like: not in the key table

// A keyboard word from its two halves, and back.
constexpr uint16_t bios_key(int character, int scan) {
    return static_cast<uint16_t>(((scan & 0xFF) << 8) | (character & 0xFF));
}
constexpr int bios_char(uint16_t word) { return word & 0xFF; }
constexpr int bios_scan(uint16_t word) { return word >> 8; }
