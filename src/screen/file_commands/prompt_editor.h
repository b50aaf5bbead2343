// A one-line editor on the prompt line (screen row 1), right of a prompt.
//
// The prompt shows in the message colour, then a blank, then the text being
// edited in the input colour up to column 79, scrolling sideways when it is
// longer. The first key decides how the offered text is used: Enter takes it
// as it is, F2 cancels (with a beep), a character starts a new text (typing
// mode) and any other key edits the offered text (edit mode). The keys are
// those of the field editor: in typing mode a cursor key accepts the text and
// stays pending, so that it then acts on the sheet.
#pragma once

#include "engine/core/text.h"

// Edits `text` (its whole content is offered) after `prompt`. Returns 1 when
// the text was accepted, 0 when the user cancelled; the text then holds
// whatever was typed.
int prompt_line_edit(const TextBuffer* prompt, TextBuffer* text);
