// File operations on text buffers.
#include "engine/system/text_files.h"

#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/file_errors.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"

int text_open_file(FileHandle* file, TextBuffer* buffer, int index, int access, int mode) {
    if (index != EXT_REMOVE) text_add_extension(buffer, index);  // on failure the name is used as it is
    return file_open(file, access, mode, buffer->data + buffer->cursor, buffer->length - buffer->cursor);
}

int text_write_line(FileHandle* file, const TextBuffer* buffer) {
    if (break_pending()) {
        file_mark_incomplete(file);  // closing it then leaves the target as it was
        return 0;
    }
    return file_write_line(file, buffer->data + buffer->cursor, buffer->length - buffer->cursor);
}

int text_read_line(FileHandle* file, TextBuffer* buffer) {
    if (break_pending()) return 0;
    while (file->error == FILE_ERR_LINE_TOO_LONG) {
        file_read_line(file, buffer->data, buffer->capacity);  // the rest of an overlong line
        if (break_pending()) return 0;
    }
    buffer->cursor = 0;
    buffer->length = static_cast<int16_t>(file_read_line(file, buffer->data, buffer->capacity));
    return file->error == FILE_ERR_NONE || file->error == FILE_ERR_LINE_TOO_LONG;
}
