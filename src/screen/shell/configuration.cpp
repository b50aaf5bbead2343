// Reading the configuration file: the display settings (the engine's reader
// applies the solver's own).
#include "screen/shell/configuration.h"

#include "engine/solver/solver_settings.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

// Applies one display setting; `which` is 'B', 'L' (SL), 'O' (SO) or 'U'.
static void apply_setting(int which, int value) {
    switch (which) {
    case 'B': legend_on = static_cast<int16_t>(value); break;
    case 'L': snow_check = static_cast<int16_t>(value && !is_monochrome()); break;
    case 'O':
        if (!value) {
            title_line_char = '=';
            heading_line_char = '-';
        }
        break;
    case 'U': select_attributes(value); break;
    }
}

bool blocks_from_command_line = false;

int read_configuration() {
    int valid = read_configuration_file(apply_setting);
    if (blocks_from_command_line) block_solving = 1;
    return valid;
}
