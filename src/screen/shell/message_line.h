// The message line (screen row 1): information, errors and yes/no
// questions, and the help context numbers that tell the help viewer what is
// on the screen.
//
// An information text stays until the main loop blanks the line before the
// next command key. An error beeps and waits for a key; that key stays pending
// and is then carried out as a command.
#pragma once

#include <cstdint>

#include "engine/core/messages.h"
#include "engine/core/text.h"
#include "engine/model/model_state.h"  // help_error_context, model_loading, mark_changed

// Help topic of the menu or prompt in use (400 plus the menu number, plus the
// highlighted entry; a question's message number).
extern int16_t help_prompt_context;

// Shows the text on row 1 in the attribute, blank-filled to 80 columns and
// cut at column 79; an empty text blanks the row in attribute 7.
void show_line(const TextBuffer* b, int attribute);

// Shows an information text in attr_message; nothing waits.
void show_info(const char* text);
void show_info(MessageRef reference);
void show_info_message(int number);
void show_info_buffer(const TextBuffer* b);

// 80 blanks in attribute 7 on row 1.
void clear_message_line();

// Shows an error in attr_error, places the cell highlight (unless a model is
// being loaded), beeps and waits for a key, which stays pending. A message
// reference also sets help_error_context to its number.
void show_error(const char* text);
void show_error(MessageRef reference);
void show_error(const TextBuffer* b);
void show_error_message(int number);

// Repaints the status line, then shows "Out of memory" (61) as an error.
void report_out_of_memory();

// When the current sheet's subject is gone, shows message 57 and returns 1;
// otherwise 0.
int require_subject();

// Opens the yes/no menu with the text as its question: 0 for Yes, 1 for No
// or Esc, 2 (after a beep) for Cancel.
int ask_text_yes_no(const char* text);
int ask_text_yes_no(MessageRef reference);
int ask_text_yes_no(const TextBuffer* b);

// Asks the numbered question (its number is the help context while it is
// open); 1 only for Yes.
int ask_yes_no(int number);

// 0 for a special key, else the pending character upper-cased.
int command_letter(int is_special);
