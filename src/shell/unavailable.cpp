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

// A typed character starts the field editor with that character pending as
// its first keystroke; F5 and Ctrl-E edit the field's present content.
void edit_field_with_key() { start_edit(0); }

void edit_field_in_place() { start_edit(1); }
