// The help viewer: topics of the help file "ZAVRIN.HLP" in a window on the
// right side of the screen.
//
// The command key reader calls open_help whenever it reads Help (the "?" key
// or F1), at any prompt, menu or sheet. The viewer picks the topic that
// matches the situation (the error on display, the menu or question in use,
// or the current field), shows it with its related topics, lets the user
// page through it, follow related topics, browse the index and go back, and
// returns when the user presses Q or F2 (or Ctrl-C), with the screen under
// its window as it was. Nothing is returned and no key is left pending.
//
// Without a help file the message line says "Help file not found; press any
// key to continue" until a key is pressed; a help file that cannot be read
// as it should gives "Help file damaged or disk removed; press any key to
// continue" the same way, after the window has been removed.
#pragma once

struct TextBuffer;

// Creates the viewer's buffers and its own file handle; called once at
// start (open_help also calls it when it was not). Each call makes them
// anew, so tests may call it again after heap_reset. Returns 0 when memory
// is exhausted (nothing is kept then), else 1.
int help_init();

// The entry point for the command key reader: shows help on the present
// situation and returns when the user leaves it.
void open_help();

// Shows help beginning with the named topic (at most 8 characters; a name
// missing from the help file shows the topic "/unknown"). open_help uses it
// with the name chosen from the situation.
void open_help_topic(const char* topic_name);

// The name open_help chooses for the present situation: "e" and the error's
// help number while an error is on display, "c" and the prompt's help number
// while a command runs, "e" and 700 plus the status on the rule sheet's
// Status column of a failed rule, else "p" and the sheet and field letters
// (for a sheet without a letter, its class letter twice). Written into
// `name`, which holds at least 8 characters.
void choose_topic(TextBuffer* name);

// Forgets everything the viewer keeps (the last topic, the remembered index
// place, and its buffers and handle, which must then be gone with the heap):
// for tests, after heap_reset.
void help_reset_state();
