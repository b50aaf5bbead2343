// Commands whose machinery is not in this build yet: examine, print, the
// storage commands and field editing.
// Each one tells the user plainly, as an error, that the command is not
// available, and the key that dismisses it is carried out as usual.
#pragma once

// Shows "<name>: not available yet" as an error.
void command_unavailable(const char* name);

// "/ Examine options": the menu opens; the chosen command then says it is
// not available.
void examine_menu();

// F3 and the storage menu's Load file; F4 and Save model.
void load_command();
void save_model_command();
// A character typed on a field (still pending), and F5 / Ctrl-E.
void edit_field_with_key();
void edit_field_in_place();
