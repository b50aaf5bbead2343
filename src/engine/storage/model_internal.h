// The pieces the model file reader and writer share: the line reader with
// its one line of look-ahead, the field readers of each sheet, and the window
// lines.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/model/sheet.h"

struct FileHandle;

// The longest line the reader takes; the rest of a longer line is skipped.
constexpr int MODEL_LINE_BYTES = 202;

struct ModelReader {
    FileHandle* file;
    TextBuffer* line;  // the line read last (cursor 0)
    int16_t held;      // 1 when `line` was put back and is the next line
    int16_t ended;     // no line is left (end of file, a read error or a break)
    int16_t outcome;   // LOAD_COMPLETE while reading goes on, else why it stopped
    Sheet* sheet;      // the sheet whose section is being read
};

// The next line into reader->line: 1, or 0 when none is left.
int reader_next(ModelReader* reader);
// Puts the line just read back, to be read again by the next reader_next.
void reader_hold(ModelReader* reader);
// The line's first character (0 for an empty line) and its second.
int line_first(const ModelReader* reader);
int line_second(const ModelReader* reader);

// Hands one field value (in reader->line) to the field `letter` of the row
// object in the temporary view's cursor row. Returns LOAD_COMPLETE, or the
// outcome that stops the load.
int read_field_value(Sheet* sheet, int letter, TextBuffer* value);

// Writes one line (the text from the buffer's cursor): 1, or 0 when it
// could not be written.
using LineWriter = int (*)(FileHandle* file, const TextBuffer* line);

// Writes the window lines with `write`: the current window's, then the
// other's. Builds them in `line`; allocates nothing.
int write_window_lines(FileHandle* file, TextBuffer* line, LineWriter write);
// Reads the window lines (the reader stands on the first "%" line).
void read_window_lines(ModelReader* reader);

// With the reader just past the header: 1 when every record of the file
// fits the row limits of its sheet, given the rows the sheets hold now
// (merged records go after them), else 0. Reads the file to its window
// lines; the caller puts it back. Allocates from the arena nothing.
int model_fits_limits(ModelReader* reader);

// A decimal integer with an optional sign at the cursor, kept within
// DECIMAL_CAP (far above any row number); `found` is 0 when no digit was there.
constexpr long DECIMAL_CAP = 999999999;
int read_decimal(TextBuffer* text, int* found);
