// Text buffer file operations (being built).
#include "platform/text_files.h"

int text_open_file(FileHandle*, TextBuffer*, int, int, int) { return 0; }
int text_write_line(FileHandle*, const TextBuffer*) { return 0; }
int text_read_line(FileHandle*, TextBuffer*) { return 0; }
