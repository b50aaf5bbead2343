// The storage commands: moving models between memory and model files.
//
// Each command asks for a file name on the prompt line (offering the name
// used last), adds the default extension, opens the file and hands it to the
// model file writer or reader. A name with a wildcard, an empty name or a
// directory name opens the disk index, from which files are chosen; Load
// and Delete then work through every file chosen there.
//
//   F3, "/" S L   load_command
//   F4, "/" S S   save_model_command
//   "/" S V       save_variables_command
//   "/" S U       save_units_command
//   "/" S D       delete_file_command
#pragma once

void load_command();
void save_model_command();
void save_variables_command();
void save_units_command();
void delete_file_command();

// The load of the model named on the command line: the file is already
// open in storage_file, its name is in work_text and "Loading " with the
// name is on the message line. Reads it, closes it and reports the outcome.
void load_open_model();
