// The accept pipeline: turning an edited text into a stored field value.
//
// The text is first validated by the field's kind (numbers and expressions
// are evaluated, names interned, comments copied), then an empty row gets a
// new row object, the field's accept stores the result, and whatever the
// accept replaced is freed. Every refusal leaves the row and its object as
// they were; an object made for the edit is freed again. The field editor,
// the block commands and the model file reader all run it.
#pragma once

#include <cstdint>

#include "engine/core/names.h"
#include "engine/core/text.h"

// A result that is not a message number: the text of an evaluation error is
// in edit_error_text (help_error_context is then 700 plus its code).
constexpr int EDIT_MESSAGE_TEXT = -1;

// Parse results, set by validation and read by the fields' accepts. The
// parsed value is work_value.
extern NameEntry* parsed_name;
extern TextBuffer* parsed_comment;

// Flags, reset at the start of each accept.
extern int16_t empty_text;    // the edited text holds nothing but blanks
extern int16_t stop_editing;  // the error that follows ends the edit

// The text of the last evaluation error (80 characters).
extern TextBuffer* edit_error_text;

// Creates the pipeline's buffers; 0 when memory is exhausted.
int field_accept_init();

// Validates the text (from its cursor) by the field kind. Returns 0, a
// message number or EDIT_MESSAGE_TEXT.
int validate_field(int kind, TextBuffer* text);

// Runs the whole pipeline on the current field of the current view. Returns
// 0, a message number or EDIT_MESSAGE_TEXT.
int accept_text(TextBuffer* text);

// Appends the text of a pipeline result (nothing for 0).
void append_edit_message(TextBuffer* b, int result);

// Shows a pipeline result as an error on the message line (61 after a
// repaint of the status line).
void show_edit_error(int result);
