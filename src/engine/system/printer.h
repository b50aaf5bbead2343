// The printer: PRN and LPT1.
//
// A printer handle collects its lines; when it is closed the whole output is
// one job. The job goes to the host spooler command (lp) when it is on the
// PATH and accepts the job; otherwise, or when it fails, the pages are
// appended to the file LPT1.PRN in the current directory. Nothing printed is
// lost silently: when even LPT1.PRN cannot be written, printer_finish fails.
//
// The program writes code page 437; the job is in the terminal's character
// set, chosen by the locale when the job begins: UTF-8 (box lines as
// Unicode) on a UTF-8 locale, ASCII look-alikes otherwise. Tab, line feed,
// form feed and carriage return go through as the control codes they are;
// every other byte becomes its glyph.
#pragma once

#include <cstdint>

// Starts collecting a job; returns 1, or 0 when no spool file can be made.
int printer_begin();
// Adds bytes to the job; 1 or 0.
int printer_write(const uint8_t* bytes, int count);
// Ends the job and hands it on; 1, or 0 when it could not be delivered.
int printer_finish();

// Test hook: the spooler command (nullptr restores "lp").
void printer_set_command(const char* command);
// Where the last finished job went: 1 to the spooler, 2 to LPT1.PRN, 0 none.
int printer_last_destination();
// The full host path (UTF-8) of the file the last job was appended to, or ""
// when the last job did not go to a file.
const char* printer_file_path();
