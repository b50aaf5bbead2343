// The single-keystroke editor, the line editor and the edit loop around them.
#include "screen/editing/field_editor.h"

#include "engine/core/format.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "screen/editing/line_editor.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/terminal/text_show.h"
#include "screen/windows/window.h"

namespace {

constexpr int EDIT_CAPACITY = 200;
constexpr int MSG_FIELD_RESERVED = 58;

TextBuffer* edit_buffer = nullptr;   // the text being edited
TextBuffer* kept_text = nullptr;     // the text as typed, for the retry after an error
TextBuffer* prompt_buffer = nullptr; // line 1 while editing

enum EditorResult { EDIT_ACCEPTED, EDIT_CANCELLED };

// The refusal of the previous attempt (0 for none) and its help topic
// number: the message number, or 700 plus the code of an evaluation error.
struct Refusal {
    int message;
    int help;
};

void show_prompt(bool edit_mode, int message) {
    text_clear(prompt_buffer);
    if (edit_mode) text_append(prompt_buffer, "(Edit) ");
    if (message) append_edit_message(prompt_buffer, message);
    show_line(prompt_buffer, message ? attr_error : attr_message);
}

EditorResult run_single_key_editor(bool edit_mode) {
    show_prompt(edit_mode, 0);
    int kind = read_command_key();
    if (kind == 0) {
        text_set_char(edit_buffer, current_char());
        consume_key();
        return EDIT_ACCEPTED;
    }
    consume_key();
    if (current_special() == SPECIAL_CANCEL) beep();
    return EDIT_CANCELLED;
}

// The prompt line while a line field is edited: "(Edit) " in edit mode and
// the refusal of the previous attempt. While the refusal is shown, help
// explains it, as it explains an error on the message line.
void paint_edit_prompt(bool edit_mode, void* context) {
    const Refusal& refusal = *static_cast<const Refusal*>(context);
    show_prompt(edit_mode, refusal.message);
    if (refusal.message) help_error_context = static_cast<int16_t>(refusal.help);
}

EditorResult run_line_editor(const LinePlace& place, bool& edit_mode, Refusal refusal) {
    LineEditResult r = edit_line(edit_buffer, edit_buffer->cursor, place, edit_mode, paint_edit_prompt, &refusal);
    return r == LINE_ACCEPTED ? EDIT_ACCEPTED : EDIT_CANCELLED;
}

// The help topic number of a pipeline result; an evaluation error's was
// set by value entry as it failed.
int refusal_help(int result) { return result == EDIT_MESSAGE_TEXT ? help_error_context : result; }

void redraw_field_line() {
    hide_cursor();
    draw_line(current_view, cursor_screen_line(current_view) - current_view->top);
}

void load_field_content(FieldDescriptor* field) {
    text_clear(edit_buffer);
    void* object = current_row_object();
    if (!object) return;
    int16_t saved = full_precision;
    full_precision = 1;
    field->draw(object, edit_buffer, -1);
    full_precision = saved;
    edit_buffer->cursor = 0;
}

}  // namespace

int field_editor_init() {
    edit_buffer = text_create(EDIT_CAPACITY);
    kept_text = text_create(EDIT_CAPACITY);
    prompt_buffer = text_create(80);
    return edit_buffer && kept_text && prompt_buffer && field_accept_init();
}

namespace {

// The edit loop: runs the editor on the current field until its text is
// accepted or the edit is cancelled. `message` is the refusal of a previous
// attempt (0 for none), shown after "(Edit) ".
void edit_until_done(FieldDescriptor* field, bool edit_mode, int message) {
    Refusal refusal{message, message ? refusal_help(message) : 0};
    bool single_key = field->kind <= 3;
    LinePlace place{cursor_column_start(current_view), cursor_screen_line(current_view),
                    single_key ? 1 : cursor_width(current_view)};
    hide_highlight();
    for (;;) {
        EditorResult outcome = single_key ? run_single_key_editor(edit_mode) : run_line_editor(place, edit_mode, refusal);
        if (outcome == EDIT_CANCELLED) {
            redraw_field_line();
            return;
        }
        text_clear(kept_text);
        text_append_buffer(kept_text, edit_buffer, 0);
        edit_buffer->cursor = 0;
        int result = accept_text(edit_buffer);
        redraw_field_line();
        if (result == 0) return;
        if (stop_editing || single_key) {
            paint_status_line();
            show_edit_error(result);
            return;
        }
        beep();
        edit_mode = true;
        refusal = Refusal{result, refusal_help(result)};
        text_clear(edit_buffer);
        text_append_buffer(edit_buffer, kept_text, 0);
        edit_buffer->cursor = 0;
    }
}

}  // namespace

void start_edit(int edit_mode_flag) {
    if (!edit_buffer && !field_editor_init()) {
        report_out_of_memory();
        return;
    }
    if (require_subject()) return;
    FieldDescriptor* field = current_field();
    if (!field || !field->accept) {
        show_error_message(MSG_FIELD_RESERVED);
        return;
    }
    bool edit_mode = edit_mode_flag != 0;
    if (edit_mode && field->kind > 3)
        load_field_content(field);
    else
        text_clear(edit_buffer);
    edit_until_done(field, edit_mode, 0);
}

void edit_refused_text(const TextBuffer* text, int message) {
    if (!edit_buffer && !field_editor_init()) {
        report_out_of_memory();
        return;
    }
    FieldDescriptor* field = current_field();
    if (!field || !field->accept) {
        show_error_message(MSG_FIELD_RESERVED);
        return;
    }
    text_clear(edit_buffer);
    text_append_buffer(edit_buffer, text, 0);
    edit_buffer->cursor = 0;
    edit_until_done(field, true, message);
}

void edit_field_with_key() { start_edit(0); }

void edit_field_in_place() { start_edit(1); }
