// The emergency save: when a closed terminal (SIGHUP) or a shutdown
// (SIGTERM) ends the program while the model has changes not saved, the
// model is written to a recovery file (recovery_files.h) before the terminal
// is restored, and the file's path goes to standard error. A second SIGHUP
// or SIGTERM meanwhile changes nothing. A save that cannot finish in time
// leaves no partial file and says on standard error that the model could
// not be kept. The next start-up notice then says where the newest
// recovery file is.
#pragma once

#include <string>

#include "engine/storage/recovery_files.h"

// Lets SIGHUP and SIGTERM wait for the emergency save while the model has
// changes not saved (terminal.h). Harmless without a terminal.
void install_emergency_save();

// Writes the model to a new recovery file (making the directories it
// needs; in the working directory when the recovery directory cannot be
// used) when it has changes not saved and is not empty. Returns the line
// for standard error: the file's path, or why no file could be written;
// null when nothing needed saving. The text stays valid until the next call.
const char* emergency_save(int signal_number);

// The end of a save that ran out of time, from the signal handler: removes
// the partial file and says on standard error that the changes could not
// be kept (nothing when the file was complete). Async-signal-safe.
void emergency_save_deadline();

// The newest recovery file's path and how many there are (0: none, and the
// path is left empty).
int find_recovery_files(std::string& newest);
