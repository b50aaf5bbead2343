// Reading the configuration file (see solver_settings.h).
#include "engine/solver/solver_settings.h"

#include "engine/core/text.h"
#include "engine/core/work_objects.h"
#include "engine/model/model_limits.h"
#include "engine/solver/trust_region.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

int16_t block_solving = 0;

namespace {

constexpr int EXTENSION_CFG = 4;
// L's own code: SL hands 'L' to the display.
constexpr int LARGE_MODELS_SETTING = 0x100;

// The setting a line names, with the cursor on its last keyword letter;
// 0 for a keyword that names none.
int setting_of(TextBuffer* line) {
    int first = text_current_upper(line);
    if (first == 'B' || first == 'D' || first == 'R' || first == 'U') return first;
    if (first == 'L') return LARGE_MODELS_SETTING;
    if (first != 'S') return 0;
    text_advance(line);
    int second = text_current_upper(line);
    return second == 'L' || second == 'O' ? second : 0;
}

// Y gives 1, N gives 0, anything else -1: the value after the first colon.
int value_of(TextBuffer* line) {
    while (line->cursor < line->length && text_current(line) != ':') text_advance(line);
    text_advance(line);
    text_skip_blanks(line);
    if (line->cursor >= line->length) return -1;
    int value = text_current_upper(line);
    if (value == 'Y') return 1;
    if (value == 'N') return 0;
    return -1;
}

int is_ascii_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// 1 for a line that is valid (a setting, a comment or blank), 0 otherwise.
int read_setting(TextBuffer* line, DisplaySetting display) {
    text_skip_blanks(line);
    if (line->cursor >= line->length || !is_ascii_letter(text_current(line))) return 1;
    int which = setting_of(line);
    if (!which) return 0;
    int value = value_of(line);
    if (value < 0) return 0;
    if (which == 'R')
        robust_iteration = static_cast<int16_t>(value);
    else if (which == 'D')
        block_solving = static_cast<int16_t>(value);
    else if (which == LARGE_MODELS_SETTING)
        large_models = static_cast<int16_t>(value);
    else if (display)
        display(which, value);
    return 1;
}

}  // namespace

int read_configuration_file(DisplaySetting display) {
    text_set(work_text, "ZAVRIN");
    if (!text_open_file(storage_file, work_text, EXTENSION_CFG, ACCESS_EXISTING, MODE_TEXT)) return 1;
    int valid = 1;
    while (valid && text_read_line(storage_file, work_text)) valid = read_setting(work_text, display);
    file_close(storage_file);
    return valid;
}
