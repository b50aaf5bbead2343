// The shared work buffers created once at start and used by many commands.
#pragma once

#include "engine/core/text.h"

extern TextBuffer* work_text;       // 200: file names, the argument, config and storage lines, the text being edited
extern TextBuffer* display_text;    // 200: lines built for sheet display
extern TextBuffer* scratch_text;    // 202: status line, menu options, solver and storage lines
extern TextBuffer* message_text;    // 80: the message line
extern TextBuffer* examine_text;    // 200: the examine command
extern TextBuffer* last_file_name;  // 80: the model file name last used

// Creates the six buffers (and work_value, zero_imaginary); 0 when memory is exhausted.
int work_objects_init();
