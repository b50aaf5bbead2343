// The screen attributes: two sets of nine, one for colour displays and one
// for monochrome ones, and the choice between them.
#pragma once

#include <cstdint>

constexpr uint8_t ATTR_PLAIN = 0x07;  // light grey on black: blank areas, cleared lines

extern int16_t colour_mode;  // 1 while the colour set is loaded

extern uint8_t attr_message;  // message line text; the prompt of the input line
extern uint8_t attr_menu;     // menu boxes; key-legend descriptions; help text
extern uint8_t attr_label;    // status line; sheet titles and column headings
extern uint8_t attr_error;    // error messages; " OUT "
extern uint8_t attr_data;     // sheet rows; the field content on the status line
extern uint8_t attr_marked;   // marked values on a subsheet
extern uint8_t attr_key;      // key names in the legend; emphasised help text
extern uint8_t attr_low;      // " LOW "
extern uint8_t attr_input;    // text typed on the input line

// Sets colour_mode to `colour` and loads the colour set if it is not 0,
// else the monochrome set.
void select_attributes(int colour);

// 1 when the display is monochrome: the terminal reports no colours, or the
// environment variable NO_COLOR is set and not empty (the headless backend
// reports colour unless a test says otherwise).
int is_monochrome();

// The attribute with its foreground and background nibbles exchanged.
constexpr uint8_t swap_nibbles(uint8_t attribute) {
    return static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
}
