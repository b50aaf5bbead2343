// File operations on text buffers: open by the name in a buffer, read a
// line into a buffer, write a buffer as a line.
#pragma once

struct FileHandle;
struct TextBuffer;

// Adds the default extension `index` first when it is not 0 (if that fails
// the name is used unchanged), then file_open with the text from the cursor.
int text_open_file(FileHandle* file, TextBuffer* buffer, int index, int access, int mode);

// 0 at once while a break is pending (the file then counts as incomplete:
// closing it discards it); else file_write_line of the text from the cursor.
int text_write_line(FileHandle* file, const TextBuffer* buffer);

// 0 at once while a break is pending. Throws away the rest of a line that
// was too long for the previous read, then reads the next line into the
// buffer (cursor 0). Returns 1 when the line came in whole or cut at the
// capacity, 0 at the end of the file or on an error.
int text_read_line(FileHandle* file, TextBuffer* buffer);
