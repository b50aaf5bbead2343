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

// What the handle has open besides a plain file.
enum class FileKind : int16_t { Closed, Disk, Printer, Null, Search };

struct FileHandle {
    int handle;   // the host file descriptor, -1 when closed
    int16_t error;  // the last error code, 0-15
    int16_t mode;
    FileKind kind;
    char name[FILE_NAME_BYTES];  // the name as opened (code page 437), NUL-terminated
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

// Writes the bytes and CR LF; returns 1, or 0 with an error code.
int file_write_line(FileHandle* file, const uint8_t* bytes, int count);

// Closes the file or ends the search; returns 1, or 0 with error 7. Closing
// a printer handle hands its pages to the printer (printer.h).
int file_close(FileHandle* file);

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
