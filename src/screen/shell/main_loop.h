// The main loop and the dispatch of command keys.
//
// Forever: paint the status line, place the cell highlight, blank the
// message line, read one command key and carry it out. Cursor keys go to
// the current window; characters and the other special keys are commands.
#pragma once

// One round of the main loop: paint, read one command key, carry it out.
void main_loop_step();
// The main loop; never returns (the program ends through Quit).
[[noreturn]] void main_loop();

// The dispatch steps of the main loop.
void dispatch_special_key();
void dispatch_character();
void action_command();
void command_menu();
void storage_menu();

// Ends the program with the exit code, so that the exit handlers run. Tests
// replace it to watch the program end.
extern void (*program_exit)(int code);
