// The main loop's entries into the field editor.
#include "shell/unavailable.h"

#include "sheets/field_editor.h"

// A typed character starts the field editor with that character pending as
// its first keystroke; F5 and Ctrl-E edit the field's present content.
void edit_field_with_key() { start_edit(0); }

void edit_field_in_place() { start_edit(1); }
