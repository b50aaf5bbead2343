// Files (being built).
#include "platform/files.h"

#include "platform/file_errors.h"
#include "platform/memory.h"

// The one handle that callers share for opening files one at a time; nullptr until it is created
// at start.
FileHandle* storage_file = nullptr;

FileHandle* file_create() {
    FileHandle* f = alloc_record<FileHandle>();
    // A descriptor of -1 marks the new record as closed. When allocation fails, nullptr is
    // returned and nothing is set.
    if (f) f->handle = -1;
    return f;
}
void file_free(FileHandle* file) { release(file); }
int file_open(FileHandle* file, int, int, const uint8_t*, int) { file->error = FILE_ERR_SOFTWARE; return 0; }
int file_read_line(FileHandle* file, uint8_t*, int) { file->error = FILE_ERR_END; return 0; }
int file_write_line(FileHandle* file, const uint8_t*, int) { file->error = FILE_ERR_SOFTWARE; return 0; }
// Closing always reports success and clears the last error code.
int file_close(FileHandle* file) { file->error = 0; return 1; }
int file_delete(FileHandle* file) { file->error = FILE_ERR_NOT_FOUND; return 0; }
long file_tell(FileHandle*) { return 0; }
int file_seek(FileHandle*, long) { return 0; }
void install_critical_error_handler() {}
void files_set_help_dirs(const char*, const char*) {}
