// The real terminal: start, stop, and the ways out.
//
// terminal_start opens the terminal through curses: raw input with the
// host's signals kept (Ctrl-C gives SIGINT, Ctrl-Z suspends), flow control
// off so Ctrl-Q and Ctrl-S arrive, a short Esc delay, keypad decoding, and
// colours when the terminal has them. It installs handlers so that SIGTERM,
// SIGHUP and fatal signals restore the terminal before the process ends,
// and makes the terminal backend the active one.
#pragma once

// Without a terminal on standard input and output, writes a message on
// standard error and exits with code 1.
void require_terminal();

// Opens the terminal. On an unknown terminal type (TERM) or another
// failure, writes a clear message on standard error and exits with code 1.
void terminal_start();

// Leaves curses mode and shows the cursor; safe to call more than once.
void terminal_stop();
