// Files: one open text file, device or directory search per FileHandle.
//
// The program reads and writes files line by line in text mode: lines end in
// CR LF when written; CR LF or LF alone end a line when read, and a Ctrl-Z
// byte ends the file. Every failure leaves one of sixteen error codes in the
// handle (file_errors.h), whose text the caller shows. Names use "/" between
// directories; a name of 80 characters or more is refused. A name whose case
// does not match an existing file still finds it when exactly one file in
// that directory matches it ignoring case. PRN and LPT1 (with any extension,
// in any directory) are the printer and NUL discards; they open with every
// access, "create new" included.
//
// A name of an open descriptor ("/dev/stdout", "/dev/fd/N") is written to
// that descriptor where it stands, in its own mode; a FIFO is opened for
// writing only when someone reads it (otherwise error 8, at once), so that
// a save into it is never reported done when the bytes went nowhere.
//
// A file created for writing (ACCESS_CREATE_NEW or ACCESS_CREATE_TRUNCATE
// on a disk) is written atomically: the lines go to a temporary file in the
// target's directory, and only a successful file_close syncs that file to
// the disk and renames it over the target (keeping the owner and permission
// bits of the file it replaces), then syncs the directory. A write that
// failed (a full disk, a file-size limit, a pending break), or file_discard,
// removes the temporary file: the target is then byte for byte what it was,
// or still absent. A process killed meanwhile leaves the target as it was
// (and possibly a hidden temporary file beside it).
//
// The old system's critical-error handler has no counterpart here: host
// calls report their failures through errno, which is mapped to the error
// codes, and no question to abort, retry or ignore ever exists.
#pragma once

#include <cstdint>

// Modes given to file_open.
constexpr int16_t MODE_SEARCH_FILES = 0;        // a directory search delivering plain files
constexpr int16_t MODE_SEARCH_DIRECTORIES = 1;  // a directory search delivering subdirectories
constexpr int16_t MODE_TEXT = 2;                // a text file

// Access choices for MODE_TEXT.
constexpr int ACCESS_NONE = 0;
constexpr int ACCESS_EXISTING = 1;         // must exist; read and write (read only if writing is refused)
constexpr int ACCESS_CREATE_NEW = 2;       // created; error 3 when a file of that name exists
constexpr int ACCESS_CREATE_TRUNCATE = 3;  // created, or emptied if it exists

constexpr int FILE_NAME_BYTES = 80;  // names hold at most 79 characters

// What a handle open for writing replaces when it is closed.
constexpr int16_t REPLACE_NONE = 0;      // nothing: written in place (devices) or not writing
constexpr int16_t REPLACE_NEW = 1;       // a file that must not exist yet
constexpr int16_t REPLACE_EXISTING = 2;  // the file of that name, if there is one

// What the handle has open besides a plain file.
enum class FileKind : int16_t { Closed, Disk, Printer, Null, Search };

struct FileHandle {
    int handle;   // the host file descriptor, -1 when closed
    int16_t error;  // the last error code, 0-15
    int16_t mode;
    FileKind kind;
    char name[FILE_NAME_BYTES];  // the name as opened (code page 437), NUL-terminated
    // An atomic write in progress (see above); the names of the target and
    // the temporary file are kept by the file layer, outside the heap.
    int16_t replacing;   // REPLACE_NONE, REPLACE_NEW or REPLACE_EXISTING
    int16_t writeError;  // the code of the first write that failed since the open, -1 for a
                         // break that stopped the writing, 0 while none did
    int directory;       // the target's directory, open while replacing, else -1
};

// The one handle through which the start-up load, the storage commands, the
// disk index, the configuration reader and printing open their files, one
// at a time. Created at start with file_create.
extern FileHandle* storage_file;

// A new closed handle, or nullptr when memory is exhausted. Give it back
// with file_free (which closes it first).
FileHandle* file_create();
void file_free(FileHandle* file);

// Opens a file or starts a directory search; returns 1 or 0 and always sets
// `error`. Fails with 7 when the access is ACCESS_NONE (for a file) or the
// handle is already open, 1 for a name of 80 characters or more, 13 for a
// wildcard in a file name, 7 for a second search while one is open.
// The help file "ZAVRIN.HLP" (opened by that bare name with ACCESS_EXISTING)
// is looked for in the current directory, then in the installed data
// directory, then in the build directory.
int file_open(FileHandle* file, int access, int mode, const uint8_t* name, int length);

// The next line into `buffer` (at most `capacity` bytes, no line end):
// returns the bytes stored, 0 on failure. Errors: 11 at the end of the file,
// 12 when the line is longer than the capacity (its first `capacity` bytes
// are returned and the next read continues that line), 9 on a read failure.
// A line of exactly `capacity` bytes is a whole line (error 0). The last
// line of a file without a line end is returned with `error` unchanged.
// In a search mode each call gives the next entry: the directory part of
// the pattern followed by the entry's name (plus "/" for a directory); 0 and
// error 2 when none is left.
int file_read_line(FileHandle* file, uint8_t* buffer, int capacity);

// Opens the host path `path` (UTF-8, used as it is: no length limit, no
// case matching, no devices) for reading (ACCESS_EXISTING) or for an atomic
// write (ACCESS_CREATE_NEW or ACCESS_CREATE_TRUNCATE). Returns 1 or 0 with
// an error code, as file_open. For callers outside the program's own file
// names (the recovery file). The handle keeps the path's last 79 bytes.
int file_open_host(FileHandle* file, int access, const char* path);

// Opens a text file by a name that came from the host rather than the
// prompt line (the command line, batch options, the recovery directory):
// the default extension `index` is added as for any name; a name of fewer
// than 80 characters then opens exactly as file_open opens it, a longer one
// as the host path it stands for (host_path), as long as the system allows.
// Returns 1 or 0 with an error code, as file_open.
int file_open_host_name(FileHandle* file, int access, const char* name, int index);

// Writes the bytes and CR LF; returns 1, or 0 with an error code (and the
// handle remembers the first failure until it is closed).
int file_write_line(FileHandle* file, const uint8_t* bytes, int count);

// Marks the file being written as incomplete, so that closing it discards
// it (a break stopped the writing).
void file_mark_incomplete(FileHandle* file);

// Closes the file or ends the search; returns 1, or 0 with an error code.
// A file being written atomically takes its target's place here when every
// write succeeded; otherwise it is discarded, the target is left as it was,
// and the result is 0 with the first failed write's code in `error` (0
// when a break stopped the writing). A
// failure to sync or rename also discards it, with its own code (6 for a
// full disk). Closing a printer handle hands its pages to the
// printer (printer.h).
int file_close(FileHandle* file);

// Removes the temporary file of every atomic write in progress, so that a
// process ended in the middle of one leaves nothing behind. Only for a
// signal handler that ends the process at once (async-signal-safe).
void file_remove_temporaries_now();

// Closes the file; a file being written atomically is discarded and its
// target left as it was. `error` is kept. Returns 1.
int file_discard(FileHandle* file);

// Deletes the file named in the handle (which need not be open); 1 or 0.
int file_delete(FileHandle* file);

// The byte position in the file, and setting it from the start.
long file_tell(FileHandle* file);
int file_seek(FileHandle* file, long position);

// Present for the start-up order; the host has no critical-error interrupt
// (see above), so this does nothing.
void install_critical_error_handler();

// Test hook: the directories searched for the help file after the current
// one (nullptr restores the built-in ones: the executable's own directory,
// where a build keeps the help file, then ../share/zavrin relative to it,
// where an installation keeps it).
void files_set_help_dirs(const char* first, const char* second);

// Test hook for the disk steps of a write: called before every write to a
// disk file, before the temporary file is synced and before it is renamed,
// with the step. A non-zero result makes that step fail with that errno
// value (ENOSPC fakes a full disk). nullptr removes the hook.
enum FileWriteStep : int { FILE_STEP_WRITE = 0, FILE_STEP_SYNC = 1, FILE_STEP_RENAME = 2 };
using FileWriteHook = int (*)(FileWriteStep step);
void files_set_write_hook(FileWriteHook hook);
