// Printing: a marked range of the current sheet, as it is drawn on the
// screen, to the printer LPT1 in pages of 66 lines.
//
// The user marks the lines to print from the cursor; the window's title line
// comes first, then (in table mode) the column header line, then each marked
// row or form field line. A page holds 58 lines of content, then an empty
// line, the footer (36 blanks, "Page " and the page number) and empty lines
// up to 66; no form feed is sent. Every printed line also shows on the
// cleared screen, so the listing scrolls past while it prints. The printer
// is written through the file layer like a text file: lines end in CR LF,
// trailing blanks are dropped, and an empty line goes out as one blank.
// Ctrl-C stops after the current line; a write failure stops at once and
// its file error text is shown.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

constexpr int PRINT_LINE_WIDTH = 80;      // characters per printed line at most
constexpr int PRINT_CONTENT_LINES = 58;   // lines of content per page
constexpr int PRINT_PAGE_LINES = 66;      // lines per page, footer included
constexpr int PRINT_FOOTER_INDENT = 36;   // blanks before "Page "

// The page being printed (from 1 for each Print command) and the lines
// written on it so far.
extern int16_t print_page_number;
extern int16_t print_line_count;

// "/" P: marks the range, prints it and repaints the screen. Errors (the
// printer cannot be opened, written or closed) show the file error text.
void print_command();

// The page machinery on its own, for printing any list of lines.
//
// print_open opens LPT1 on storage_file (the one file handle); 1, or 0 with
// the error code in the handle. The page number becomes 1, the line count 0.
int print_open();
// Prints one line (cut or padded to 80 characters), shows it on the screen
// at row (line count modulo 24) and finishes the page after line 58.
// Returns 1, or 0 when printing must stop: the break key was pressed (the
// line is not printed) or a write failed (the handle holds the error).
int print_line(const TextBuffer* line);
// Fills the last page (when it holds any line) and finishes it; 1 or 0 as
// print_line.
int print_fill_last_page();
// Closes the printer, which hands the job on. Returns the file error code
// that ends the printing: `pending_error` when it is not 0, else the close's
// error, 0 when all went well.
int print_close(int pending_error);
