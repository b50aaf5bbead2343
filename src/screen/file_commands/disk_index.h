// The disk index: a full-screen listing of the files that match a pattern
// and of the subdirectories beside them, from which the user picks one file
// (Enter) or up to nine in a numbered order (digits 1 to 9), walking into
// subdirectories with ">" and back with "<" (at most 9 levels below the first
// listing). The chosen names go into the selection list, which the storage
// command then works through in slot order.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/model/sheet.h"

constexpr int SELECTION_SLOTS = 9;
constexpr int MAX_DIRECTORY_LEVELS = 10;  // the first listing is level 1

// The number of listing levels open; 0 outside the disk index.
extern int16_t directory_depth;

// Lists the files matching `pattern` (its default extension already added)
// and the subdirectories of its directory, shows them and runs the browse
// loop for the storage command `command` ("+" load, "/" save, "0" delete).
// `extension` is the default extension index used for the listings of
// subdirectories. Returns -1 when the loop ended (the selection list holds the
// chosen names; after F2 it is empty), 0 when a break interrupted the
// listing, or a message number: 49 "No files found with matching filenames",
// 73 "Disk Index: not enough memory to continue", 75 "No files selected".
int open_disk_index(TextBuffer* pattern, int command, int extension);

// Takes the name in the lowest-numbered filled slot out of the selection
// list into `name`. Returns 1, or 0 when the list is empty.
int take_selected_name(TextBuffer* name);

// Empties the selection list.
void free_selection();
// Starts an empty list without freeing anything (every storage command
// frees its list when done; a fresh start must not touch stale names).
void forget_selection();

// The Selection column's accept: one keystroke, "1" to "9" selects the
// entry under that number, "0" clears its selection.
int accept_disk_selection(TextBuffer* text, void* row);

// Enter on a file with nothing selected: the file becomes number 1.
// Returns 0, or 73 when memory is short.
int choose_entry(DiskIndexRow* entry);

// Building and freeing a listing (used by open_disk_index).
// Lists into a new disk-index sheet: the files matching `pattern`, then the
// subdirectories matching `directories` (entries whose names are selected
// show their number). Returns the sheet, or null with *message set to 49, 73
// or 0 (a break).
Sheet* list_directory(TextBuffer* pattern, TextBuffer* directories, int* message);
// Frees a listing's rows, its row array and the sheet.
void free_listing(Sheet* sheet);
// Sets every file entry's selection character from the selection list.
void refresh_selection_marks(Sheet* sheet);
