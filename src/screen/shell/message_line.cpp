// The message line: information, errors and questions on screen row 1.
#include "screen/shell/message_line.h"

#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/menu.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/terminal/text_show.h"
#include "screen/windows/window.h"

// Writes everything on screen row 1. Information texts pass through message_text to show_line with
// no wait. Errors also place the cell highlight, beep and wait for a key. Questions run the yes/no
// menu and map its letter to 0, 1 or 2. help_prompt_context is defined here; run_menu and
// ask_yes_no set it for the help viewer and restore it afterwards.
int16_t help_prompt_context = 0;

void show_line(const TextBuffer* b, int attribute) {
    // An empty text is drawn in ATTR_PLAIN, so the row looks as clear_message_line leaves it.
    if (b->length == 0) attribute = ATTR_PLAIN;
    text_show_field(0, 1, 80, b, 0, -1, static_cast<uint8_t>(attribute));
}

void show_info(const char* text) {
    text_set(message_text, text);
    show_line(message_text, attr_message);
}

void show_info(MessageRef reference) {
    set_message(message_text, reference.number);
    show_line(message_text, attr_message);
}

void show_info_message(int number) { show_info(message_ref(number)); }

// Copies a ready text into message_text (which may be that text already).
static void set_message_text(const TextBuffer* b) {
    // Needed because clearing message_text first would wipe the source when both are the same
    // buffer.
    if (b == message_text) return;
    text_clear(message_text);
    text_append_buffer(message_text, b, -1);
}

void show_info_buffer(const TextBuffer* b) {
    set_message_text(b);
    show_line(message_text, attr_message);
}

void clear_message_line() { fill_rect(0, 1, 80, 1, ATTR_PLAIN); }

// Steps 3 to 5 of showing an error, once the text is in message_text.
static void show_error_text() {
    show_line(message_text, attr_error);
    if (!model_loading) place_cell_highlight();
    beep();
    next_key();
}

void show_error(const char* text) {
    text_set(message_text, text);
    show_error_text();
}

void show_error(MessageRef reference) {
    // Only numbered messages set help_error_context; plain texts and buffers leave the previous
    // value.
    help_error_context = reference.number;
    set_message(message_text, reference.number);
    show_error_text();
}

void show_error(const TextBuffer* b) {
    set_message_text(b);
    show_error_text();
}

void show_error_message(int number) { show_error(message_ref(number)); }

void report_out_of_memory() {
    paint_status_line();
    show_error_message(61);
}

int require_subject() {
    if (current_view && current_view->sheet && current_view->sheet->subject) return 0;
    show_error_message(57);
    return 1;
}

static int yes_no_result(int letter) {
    if (letter == 'Y') return 0;
    // Esc (0) counts as No; Cancel ('*') is the only other letter the yes/no menu returns, and it
    // gives 2.
    if (letter == 'N' || letter == 0) return 1;
    beep();
    return 2;
}

int ask_text_yes_no(const char* text) { return yes_no_result(run_yes_no_menu(text)); }
int ask_text_yes_no(MessageRef reference) { return yes_no_result(run_yes_no_menu(reference)); }
int ask_text_yes_no(const TextBuffer* b) { return yes_no_result(run_yes_no_menu(b)); }

int ask_yes_no(int number) {
    int16_t outer = help_prompt_context;  // the question's context ends with it
    help_prompt_context = static_cast<int16_t>(number);
    // Cancel's 2 counts as not Yes, like No.
    int yes = ask_text_yes_no(message_ref(number)) == 0 ? 1 : 0;
    help_prompt_context = outer;
    return yes;
}

int command_letter(int is_special) {
    if (is_special) return 0;
    return upper_char(current_char());
}

