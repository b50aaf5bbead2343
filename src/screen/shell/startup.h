// Start-up: the notice, the initialisation of every subsystem in its fixed
// order, and the model named on the command line.
#pragma once

#include <cstdint>

// Shows the start-up notice until a key is pressed or 15 seconds have
// passed; the key is swallowed. A key already waiting skips the notice.
void show_notice();

// The clock the notice waits on (milliseconds, monotonic) and the pause
// between two looks at the keyboard; tests replace them.
extern int64_t (*notice_clock)();
extern void (*notice_pause)();

// The initialisation, in this order: the break and keyboard hooks, the
// shared buffers and values, the windows and sheets, the rule language, the
// attribute set, the menu buffers, the storage handle, the configuration
// file, the two-window layout, the status line and the key legend; then
// either the command-line model or "For Help, type ? or press F1". Returns
// 0 when memory ran out before the screen could be built.
int initialise(int argc, char** argv);

// 1 when the command line asked for large models (--large): the
// initialisation turns them on before the configuration file is read and
// keeps them on after it.
extern int16_t large_option;

// Registers an exit handler (the program passes std::atexit; tests leave it
// null, so nothing is registered). The screen's handler is registered before
// the keyboard's, so at exit the keyboard is restored first.
extern int (*register_exit_handler)(void (*handler)());
// The screen's exit handler: clear the screen, cursor top left, terminal restored.
void restore_screen_at_exit();
// A text the screen's exit handler writes on standard error once the
// terminal is restored (null for none).
extern const char* exit_message;

// The whole start sequence on the active backend: screen, notice, clear,
// initialise, main loop. Does not return; the program ends through Quit.
[[noreturn]] void run_program(int argc, char** argv);
