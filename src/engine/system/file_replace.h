// Atomic replacement of a file: the file layer's write-then-rename.
//
// A file opened for writing is created as a hidden temporary file in its
// target's directory (".NAME.zavrin-XXXXXX", readable by its owner only);
// committing syncs it, gives it the owner, group and permission bits of the
// file it replaces (or the usual ones of a new file), renames it over the
// target and syncs the directory. Abandoning removes it. Used by files.cpp
// only. The handle holds the directory; the two names are kept here, in a
// few fixed slots (one per file being written at the same time), so that
// the heap pays nothing for them.
#pragma once

struct FileHandle;

// Prepares the replacement of the host path `path` (the handle is closed):
// opens its directory and creates the temporary file there. `replacing` is
// REPLACE_NEW (fails with EEXIST when the target exists) or
// REPLACE_EXISTING (fails with EACCES or EROFS when the target may not be
// written); EMFILE when every slot is taken. A symbolic link is followed to
// the file it names, also when that file does not exist yet. Returns the
// temporary file's descriptor, or -1 with errno set and nothing left behind.
int replace_begin(FileHandle* file, const char* path, int replacing);

// Commits the write: 0, or the errno of the step that failed, in which case
// the temporary file is removed and the target is as it was. The
// descriptor is closed either way.
int replace_commit(FileHandle* file);

// Closes the descriptor and the directory and removes the temporary file.
void replace_abandon(FileHandle* file);

// The write hook's verdict on a step (0 to go on, else an errno value).
int replace_step(int step);

// Removes the temporary file of every write in progress, leaving the rest
// to the process's end. Async-signal-safe: for a signal handler that ends
// the process in the middle of a write.
void replace_remove_temporaries_now();
