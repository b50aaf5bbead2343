// The marking loop shared by the row and block commands and printing.
//
// The mark state (start row, start form mode, marked column, and whether the
// block is shown) lives in the globals the display reads, so every line it
// draws while marking shows the block in inverse video. The temporary view
// is the spare view pushed over the current window's view; on ";" it moves
// with the cursor to the other window, so neither user view loses its place.
#include "screen/editing/mark_range.h"

#include "engine/core/work_objects.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/jump.h"
#include "screen/windows/window.h"

namespace {

// The spare view is in use as the temporary view while it lies over a view.
bool temporary_pushed() { return spare_view && spare_view->below; }

// "prompt (3i)" in a table, "prompt (i)" on a form, on the prompt line.
void show_mark_prompt(int prompt) {
    set_message(message_text, prompt);
    text_append(message_text, " (");
    if (!current_view->formMode) text_append_int(message_text, current_view->row + 1);
    if (const FieldDescriptor* field = view_field(current_view)) text_append_char(message_text, field->letter);
    text_append_char(message_text, ')');
    show_line(message_text, attr_message);
}

// Draws the current window with the block, and the other window when it
// shows the same sheet (its lines show the block too).
void draw_block() {
    refresh_view(current_view);
    if (other_view && other_view->sheet == current_view->sheet) refresh_view(other_view);
}

// ";": the other window becomes current when switching is free or it shows
// the same sheet. The temporary view goes along with the cursor.
void switch_marking_window(bool show_block, bool restrict_switch) {
    if (!other_view || (restrict_switch && other_view->sheet != current_view->sheet)) {
        beep();
        return;
    }
    if (show_block && current_view == spare_view) {
        pop_spare_view();
        switch_window();
        push_spare_view();
    } else {
        switch_window();
    }
    if (mark_column >= 0 && !current_view->formMode) current_view->column = mark_column;
}

bool is_row_key(int key) {
    return key == KEY_UP || key == KEY_DOWN || key == KEY_HOME || key == KEY_END || key == KEY_PGUP ||
           key == KEY_PGDN;
}

bool is_column_key(int key) {
    return key == KEY_LEFT || key == KEY_RIGHT || key == KEY_TAB || key == KEY_BACKTAB;
}

}  // namespace

int mark_range(int prompt, int show_block, int restrict_switch, int check_form_mode, int one_column) {
    mark_start_row = current_view->row;
    mark_start_form_mode = current_view->formMode;
    mark_column = one_column ? current_view->column : -1;
    int16_t outer = help_prompt_context;  // the prompt's context ends with it
    help_prompt_context = static_cast<int16_t>(prompt);
    if (show_block) {
        push_spare_view();
        mark_active = 1;
        hide_highlight();
        draw_line(current_view, cursor_screen_line(current_view) - current_view->top);
    }
    bool entered = false;
    for (;;) {
        show_mark_prompt(prompt);
        if (!show_block) place_cell_highlight();
        if (read_command_key() == 0) {
            int character = current_char();
            consume_key();
            if (character == ';')
                switch_marking_window(show_block != 0, restrict_switch != 0);
            else
                beep();
        } else {
            int key = current_special() + 256;
            consume_key();
            if (key == KEY_ENTER) {
                entered = true;
                break;
            }
            if (key == KEY_CANCEL) {
                beep();
                break;
            }
            if (is_row_key(key) || (is_column_key(key) && mark_column < 0))
                move_view_cursor(current_view, key);
            else if (key == KEY_F7)
                jump_in_view(current_view);  // the block reaches a row far away
            else
                beep();
        }
        if (show_block) draw_block();
    }
    int result = MARK_CANCELLED;
    if (entered) result = check_form_mode && current_view->formMode != mark_start_form_mode ? MARK_INVALID : MARK_DONE;
    clear_message_line();
    if (show_block) {
        mark_active = 0;
        if (other_view) refresh_view(other_view);
        refresh_view(current_view);
    }
    help_prompt_context = outer;
    return result;
}

int marked_low() { return mark_start_row < current_view->row ? mark_start_row : current_view->row; }

int marked_high() { return mark_start_row < current_view->row ? current_view->row : mark_start_row; }

void pop_mark_view() {
    if (!temporary_pushed()) return;
    if (current_view == spare_view) {
        pop_spare_view();
        refresh_view(current_view);
    } else if (other_view == spare_view && spare_view->below) {
        other_view = spare_view->below;
        spare_view->below = nullptr;
        refresh_view(other_view);
    }
}
