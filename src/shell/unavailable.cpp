// The commands that only announce that they are not available yet.
#include "shell/unavailable.h"

#include "sheets/field_editor.h"

#include "core/text.h"
#include "core/work_objects.h"
#include "platform/speaker.h"
#include "shell/command_keys.h"
#include "shell/menu.h"
#include "shell/message_line.h"

void command_unavailable(const char* name) {
    TextBuffer* b = message_text;
    text_set(b, name);
    text_append(b, ": not available yet");
    show_error(b);
}

void examine_menu() {
    switch (run_menu(MENU_EXAMINE)) {
    case 'V': command_unavailable("Examine variable"); break;
    case 'E': command_unavailable("Examine expression"); break;
    case 'C': command_unavailable("Examine copy"); break;
    case 0: break;
    default: beep(); break;
    }
}

void load_command() { command_unavailable("Load file"); }
void save_model_command() { command_unavailable("Save model"); }

// A typed character starts the field editor with that character pending as
// its first keystroke; F5 and Ctrl-E edit the field's present content.
void edit_field_with_key() { start_edit(0); }

void edit_field_in_place() { start_edit(1); }
