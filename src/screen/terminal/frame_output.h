// Frames in one write: how curses is opened so that each refresh reaches the
// terminal as a single write() call.
//
// Left to itself, curses writes a screen out a line or so at a time: it
// flushes after every cursor motion until it has once left and re-entered
// screen mode (its start-up state, meant for programs that only use the
// terminal description), it flushes whenever it finds a key typed ahead, and
// its output buffer holds only about (lines + 2) x (columns + 6) bytes. Over
// a remote link each write can become a packet of its own, and the screen
// builds visibly line by line. Here the buffer is sized for at least 16 KB,
// the typeahead check is off, and the start-up state is left at once, so
// each refresh is one write (or one per full buffer). The cursor's
// visibility and the bell go into the same buffer, so they travel with the
// frame they belong to.
#pragma once

#include <curses.h>

// Opens curses on standard output and input for terminal `type`, as newterm
// does, with an output buffer of at least 16 KB. The screen has the size
// curses would have given it (LINES and COLUMNS from the environment, else
// the terminal's own). Returns null when curses cannot open the terminal.
SCREEN* open_framed_screen(const char* type);

// Leaves curses' start-up state once the input modes are set: the cursor is
// hidden, typeahead checks are off, and the screen is entered afresh (blank).
// Call once, right after open_framed_screen and the input modes.
void start_framed_output();

// Shows or hides the terminal cursor with the next refresh (in its write).
void frame_cursor_visible(bool visible);

// Rings the bell with the next refresh (in its write); returns whether it
// was queued so (false: the bell rang at once).
bool frame_bell();
