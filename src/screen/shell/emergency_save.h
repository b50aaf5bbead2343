// The emergency save: when a closed terminal (SIGHUP) or a shutdown
// (SIGTERM) ends the program while the model has changes not saved, the
// model is written to a recovery file before the terminal is restored, and
// the file's path goes to standard error. The next start-up notice then
// says where the newest recovery file is.
//
// Recovery files are kept in $XDG_STATE_HOME/zavrin/ (when XDG_STATE_HOME
// is an absolute path), else in ~/.local/state/zavrin/, and are named by the
// local date and time: recovery-20261213-041500.QV. They are ordinary model
// files; F3 loads one.
#pragma once

#include <string>

// Lets SIGHUP and SIGTERM wait for the emergency save while the model has
// changes not saved (terminal.h). Harmless without a terminal.
void install_emergency_save();

// The directory recovery files go to (without a trailing "/"); empty when
// neither XDG_STATE_HOME nor a home directory is known.
std::string recovery_directory();

// Writes the model to a new recovery file (making the directories it
// needs) when it has changes not saved and is not empty. Returns the line
// for standard error: the file's path, or why no file could be written;
// null when nothing needed saving. The text stays valid until the next call.
const char* emergency_save(int signal_number);

// The newest recovery file's path and how many there are (0: none, and the
// path is left empty).
int find_recovery_files(std::string& newest);
