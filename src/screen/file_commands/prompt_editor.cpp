// The prompt-line editor: the line editor of the fields, placed right of a
// prompt on row 1.
#include "screen/file_commands/prompt_editor.h"

#include "screen/editing/line_editor.h"
#include "screen/shell/command_keys.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/terminal/text_show.h"

namespace {

constexpr int PROMPT_ROW = 1;
constexpr int SCREEN_WIDTH = 80;

void show_prompt(const TextBuffer* prompt, int column) {
    text_show_field(0, PROMPT_ROW, column, prompt, 0, -1, attr_message);
}

struct PromptPlace {
    const TextBuffer* prompt;
    int column;
};

void paint_prompt(bool /*edit_mode*/, void* context) {
    auto* place = static_cast<PromptPlace*>(context);
    show_prompt(place->prompt, place->column);
}

}  // namespace

int prompt_line_edit(const TextBuffer* prompt, TextBuffer* text) {
    int column = prompt->length + 1;
    if (column > SCREEN_WIDTH - 1) column = SCREEN_WIDTH - 1;
    int width = SCREEN_WIDTH - column;
    // The offered text, with the cursor after it while the first key is awaited.
    bool edit_mode = true;
    int cursor = text->length;
    int first = line_scroll(0, cursor, width, text->capacity);
    show_prompt(prompt, column);
    text_show_field(column, PROMPT_ROW, width, text, first, cursor - first, attr_input);
    place_cursor();
    if (read_command_key() == 0) {
        edit_mode = false;  // a character starts a new text
        text_clear(text);
        cursor = 0;
    } else if (current_special() == SPECIAL_ENTER) {
        consume_key();
        hide_cursor();
        return 1;
    } else if (current_special() == SPECIAL_CANCEL) {
        consume_key();
        beep();
        hide_cursor();
        return 0;
    }

    LinePlace place{column, PROMPT_ROW, width};
    PromptPlace prompt_place{prompt, column};
    LineEditResult result = edit_line(text, cursor, place, edit_mode, paint_prompt, &prompt_place);
    hide_cursor();
    return result == LINE_ACCEPTED ? 1 : 0;
}
