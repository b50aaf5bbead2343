// The break flag: how Ctrl-C (the host's break key) reaches the program.
//
// The terminal turns Ctrl-C into SIGINT; the handler sets `break_flag` and
// does nothing else. Long operations poll `break_pending` and stop; the key
// reader turns a pending break into KEY_CANCEL, and whoever delivers that
// Cancel (or gives up an operation) clears the flag with `take_break`.
#pragma once

#include <csignal>

// 1 after a break, until take_break clears it. Written by the signal handler.
extern volatile std::sig_atomic_t break_flag;

// Counts the breaks raised so far (wraps); the keyboard backends compare it
// with the count they last saw to deliver one Ctrl-Break word per break.
extern volatile std::sig_atomic_t break_serial;

// What keeps the terminal current: break_pending presents the screen
// through break_present_hook, take_break empties the keyboard through
// break_flush_hook. Both do nothing until the screen and the keyboard are
// there (the full-screen program installs present_screen and
// flush_keyboard), so code that polls the break runs headless as well.
extern void (*break_present_hook)();
extern void (*break_flush_hook)();

// Sets the flag as the break handler does. Safe inside a signal handler.
void raise_break();

// The flag, unchanged. Also keeps the terminal current during long
// operations: at most every tenth of a second it presents the screen
// buffer, so progress shown on the screen reaches the user.
int break_pending();

// 0 if the flag was 0. Otherwise clears it (in one exchange, so a break
// arriving meanwhile is reported now or at the next poll, never lost),
// empties the keyboard with flush_keyboard and returns 1.
int take_break();

// Test hook: the nth call of break_pending from now (1 = the next) raises
// the break first, as if Ctrl-C had been pressed just then; n <= 0 turns
// this off.
void break_after_polls(long n);

// Installs the SIGINT handler that raises the break. Called by
// install_keyboard_hooks.
void install_break_handler();
void remove_break_handler();
