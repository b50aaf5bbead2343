// The field editor: single-keystroke fields and the one-line editor.
//
// A field is changed by typing over it (typing mode: the typed character is
// the first keystroke) or by editing its present content (edit mode: F5 or
// Ctrl-E). Status fields take one keystroke; every other field is edited on
// a line of up to 200 characters that scrolls sideways within the field's
// width. Enter accepts; in typing mode a cursor key accepts and then moves
// on the sheet. An error on a line field returns to editing with the text
// kept and the message after "(Edit) " on the prompt line.
#pragma once

#include "engine/core/text.h"

// Creates the edit buffers; 0 when memory is exhausted.
int field_editor_init();

// Edits the current field of the current view. In typing mode (edit_mode 0)
// the pending key is the first keystroke; in edit mode the field's content
// is loaded first.
void start_edit(int edit_mode);
// The main loop's entries: a character typed on a field (still pending) starts
// the editor in typing mode; F5 and Ctrl-E edit the field's present content.
void edit_field_with_key();
void edit_field_in_place();
// Opens the editor in edit mode on the current field with a text that the
// field refused and the refusal's message after "(Edit) ", so the user can
// correct it (Copy fields uses this for a single copied field).
void edit_refused_text(const TextBuffer* text, int message);
