// The real terminal: start, stop, and the ways out.
//
// terminal_start opens the terminal through curses: raw input with the
// host's signals kept (Ctrl-C gives SIGINT, Ctrl-Z suspends), flow control
// off so Ctrl-Q and Ctrl-S arrive, a short Esc delay, keypad decoding, and
// colours when the terminal has them. It installs handlers so that every
// signal that ends the process restores the terminal first, ignores SIGPIPE
// and SIGXFSZ (a write then fails with an error the program reports), and
// makes the terminal backend the active one.
//
// SIGHUP and SIGTERM can be held back while the program has work to keep:
// the handler then only records the signal and raises the break, so that a
// long operation stops at its next poll; the key reader then calls
// terminal_end_if_asked, which runs the ending hook (outside the handler,
// so it may write files), restores the terminal, writes the hook's message
// on standard error and ends the process by the same signal. Further such
// signals while the first waits or the hook runs change nothing; a few
// seconds without the key reader getting there, or the hook's own deadline,
// end the process (after the deadline hook has had its word).
#pragma once

#include <csignal>

// Without a terminal on standard input and output, writes a message on
// standard error and exits with code 1.
void require_terminal();

// Opens the terminal. On an unknown terminal type (TERM) or another
// failure, writes a clear message on standard error and exits with code 1.
void terminal_start();

// Leaves curses mode and shows the cursor; safe to call more than once.
void terminal_stop();

// Runs before the terminal is restored when SIGHUP or SIGTERM ends the
// program while *hold_while is not 0. Gets the signal number; returns a
// text for standard error (written once the terminal is restored) or null.
// When the ending ends early (the hook did not finish in time, or the key
// reader never got there), `deadline` runs in the signal handler once the
// terminal is restored: it must be async-signal-safe (null for none).
using EndingHook = const char* (*)(int signal_number);
using EndingDeadline = void (*)();
void terminal_hold_ending(EndingHook hook, const volatile std::sig_atomic_t* hold_while,
                          EndingDeadline deadline = nullptr);

// Installs the handlers of every signal that ends the process (terminal_start
// does it; tests may do it without a terminal). Holding needs them.
void terminal_install_ending_handlers();

// The seconds the ending hook may take (20 unless a test changes it).
void terminal_set_ending_deadline(unsigned seconds);

// Called where the program waits for a key: when a held SIGHUP or SIGTERM
// waits, runs the hook, restores the terminal and ends the process by that
// signal (does not return then). Does nothing otherwise.
void terminal_end_if_asked();
