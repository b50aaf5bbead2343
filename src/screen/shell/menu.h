// Pop-up menus hanging from the top right corner of the screen.
//
// A menu is a boxed title with a box of entries below it; the user picks an
// entry by typing its first letter, or by moving the highlight and pressing
// Enter. Yes/no questions use the same machinery with the question as the
// title and the entries "No" and "Yes". A menu only returns a letter; the
// caller acts on it. One menu is open at a time.
#pragma once

#include <cstdint>

#include "engine/core/messages.h"
#include "engine/core/text.h"

// A menu is known by the table index of its title.
enum : int16_t {
    MENU_WINDOW = 0,
    MENU_SHEET = 6,
    MENU_COMMAND = 10,
    MENU_STORAGE = 26,
    MENU_YES_NO = 33,
    MENU_RESET = 36,
    MENU_EXAMINE = 40,
};

constexpr int MENU_TEXT_COUNT = 44;

// Titles and entries; an empty entry is a separator that cannot be chosen.
extern const char* const menu_texts[MENU_TEXT_COUNT];

// The open menu's letters (one per entry, a blank for a separator) and its
// highlighted entry (1-based).
extern unsigned char menu_letters[16];
extern int16_t menu_selection;

// Title and box line buffers (capacity 75 and 80), made at start.
extern TextBuffer* menu_title_text;
extern TextBuffer* menu_line_text;

// Creates the two buffers; 0 when memory is exhausted.
int menu_buffers_init();

// Entries of a menu: 5 for the window menu, 3 for the sheet, reset and
// examine menus, 14 for the command menu, 7 for the storage menu, 2 otherwise.
int menu_size(int menu);

// Opens the menu and returns the chosen letter in upper case, 0 for Esc or
// '*' for Cancel. Consumes the pending command key first and keeps
// help_prompt_context at 400 plus the menu number (plus the highlighted entry
// once the highlight moves) while the menu is open; as it closes, the context
// it found is put back. The screen under the menu is repainted before
// returning.
int run_menu(int menu);

// The yes/no menu with the text as its title (cut to 75 characters): 'N',
// 'Y', 0 for Esc or '*' for Cancel. help_prompt_context is left alone.
int run_yes_no_menu(const char* question);
int run_yes_no_menu(MessageRef question);
int run_yes_no_menu(const TextBuffer* question);
