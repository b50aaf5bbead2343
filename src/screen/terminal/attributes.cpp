// The two attribute sets and the colour or monochrome choice.
#include "screen/terminal/attributes.h"

#include <cstdlib>

#include "screen/terminal/renderer.h"

namespace {

// One attribute per screen role, in the order the two sets' initialisers list them.
struct AttributeSet {
    uint8_t message, menu, label, error, data, marked, key, low, input;
};

constexpr AttributeSet COLOUR_SET = {0x17, 0x17, 0x02, 0x47, 0x03, 0x30, 0x1E, 0x0D, 0x07};
constexpr AttributeSet MONO_SET = {0x07, 0x07, 0x07, 0x07, 0x07, 0x70, 0x0F, 0x07, 0x07};

}  // namespace

// Until select_attributes runs, these hold the monochrome set's values.
int16_t colour_mode = 0;
uint8_t attr_message = 0x07;
uint8_t attr_menu = 0x07;
uint8_t attr_label = 0x07;
uint8_t attr_error = 0x07;
uint8_t attr_data = 0x07;
uint8_t attr_marked = 0x70;
uint8_t attr_key = 0x0F;
uint8_t attr_low = 0x07;
uint8_t attr_input = 0x07;

void select_attributes(int colour) {
    colour_mode = colour ? 1 : 0;
    const AttributeSet& s = colour ? COLOUR_SET : MONO_SET;
    attr_message = s.message;
    attr_menu = s.menu;
    attr_label = s.label;
    attr_error = s.error;
    attr_data = s.data;
    attr_marked = s.marked;
    attr_key = s.key;
    attr_low = s.low;
    attr_input = s.input;
}

int is_monochrome() {
    const char* no_colour = std::getenv("NO_COLOR");
    // A non-empty NO_COLOR forces monochrome before the renderer is asked about colours.
    if (no_colour && *no_colour) return 1;
    return active_renderer()->has_colours() ? 0 : 1;
}
