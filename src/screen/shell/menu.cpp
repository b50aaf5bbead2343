// Menus: the table of titles and entries, the box drawing, and the choosing
// loop with its highlight.
#include "screen/shell/menu.h"

#include <cstring>

#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

// Keeps every menu's title and entries in one table and runs the menus. A menu is known by its
// title's index, and its entries follow it: entry i is menu_texts[menu + i]. Yes/no questions
// instead use the entries at 34 and 35. run_menu or run_yes_no_menu records the open menu in
// file-scope statics and calls choose. choose collects the letters and the widest entry, draws the
// box at the right edge from row 1 down, and loops on keys until Enter, Esc, Cancel or a letter
// ends it. close_menu then repaints the windows, key legend and cell highlight that the box
// covered.
const char* const menu_texts[MENU_TEXT_COUNT] = {
    "/ Window options",   // 0  MENU_WINDOW
    "1 window",           // 1
    "",                   // 2
    "Variable",           // 3
    "Rule",               // 4
    "Unit",               // 5
    "= Sheet options",    // 6  MENU_SHEET
    "Variable",           // 7
    "Rule",               // 8
    "Unit",               // 9
    "/ Command options",  // 10 MENU_COMMAND
    "Window",             // 11
    "",                   // 12
    "Blank fields",       // 13
    "Copy fields",        // 14
    "Delete rows",        // 15
    "Insert rows",        // 16
    "Move rows",          // 17
    "",                   // 18
    "Storage",            // 19
    "Print",              // 20
    "",                   // 21
    "Examine",            // 22
    "Reset",              // 23
    "Quit",               // 24
    "",                   // 25 belongs to no menu
    "/ Storage options",  // 26 MENU_STORAGE
    "Load file",          // 27
    "",                   // 28
    "Save model",         // 29
    "Variable save",      // 30
    "Unit save",          // 31
    "",                   // 32
    "Delete file",        // 33
    "No",                 // 34 the yes/no entries
    "Yes",                // 35
    "/ Reset options",    // 36 MENU_RESET
    "Variable",           // 37
    "Sheet",              // 38
    "All",                // 39
    "/ Examine options",  // 40 MENU_EXAMINE
    "Variable",           // 41
    "Expression",         // 42
    "Copy",               // 43
};

// Sixteen slots; the largest menu, the command menu, uses 14.
unsigned char menu_letters[16];
int16_t menu_selection = 1;
TextBuffer* menu_title_text = nullptr;
TextBuffer* menu_line_text = nullptr;

// The open menu.
static int16_t menu_number;
// Nonzero while a yes/no question is open; entry lookup then starts at index 34 and the entry
// count is 2.
static int16_t menu_is_question;
static int16_t menu_entries;
// Length of the longest entry text; it sets the entry box width (plus 5) and the highlight width.
static int16_t menu_widest;
static int16_t menu_box_width;

constexpr int MENU_TITLE_CAPACITY = 75;
constexpr int MENU_LINE_CAPACITY = 80;
constexpr int YES_NO_FIRST_ENTRY = 34;

int menu_buffers_init() {
    menu_title_text = text_create(MENU_TITLE_CAPACITY);
    menu_line_text = text_create(MENU_LINE_CAPACITY);
    // Returns 0 when either buffer could not be made.
    return menu_title_text && menu_line_text ? 1 : 0;
}

// These counts must match the table. For example, the command menu's title is at 10 and its 14
// entries at 11 to 24; the storage menu's 7 entries are at 27 to 33. MENU_YES_NO falls to the
// default, but questions take their count of 2 in prepare_entries instead.
int menu_size(int menu) {
    switch (menu) {
    case MENU_WINDOW: return 5;
    case MENU_SHEET:
    case MENU_RESET:
    case MENU_EXAMINE: return 3;
    case MENU_COMMAND: return 14;
    case MENU_STORAGE: return 7;
    default: return 2;
    }
}

// Example: in the storage menu (26), entry 1 is index 27, "Load file"; in a question, entry 2 is
// index 35, "Yes".
static int first_entry_index() { return menu_is_question ? YES_NO_FIRST_ENTRY : menu_number + 1; }

static const char* entry_text(int entry) { return menu_texts[first_entry_index() + entry - 1]; }

// Builds menu_line_text from a left corner, a fill up to `fill_end`, an
// optional middle character at `fill_end` followed by more fill up to
// width - 1, and a right corner; then shows it at the column.
static void draw_frame_line(int column, int row, int width, int left, int fill, int middle, int fill_end,
                            int right) {
    TextBuffer* b = menu_line_text;
    text_clear(b);
    text_append_char(b, left);
    if (middle) {
        text_pad_with(b, fill_end, fill);
        text_append_char(b, middle);
    }
    // Padding to width - 1 before the right corner makes the line exactly width characters,
    // corners included.
    text_pad_with(b, width - 1, fill);
    text_append_char(b, right);
    write_text(column, row, b->data, b->length, attr_menu);
}

// "│ text      │" of the given width.
static void draw_text_line(int column, int row, int width, const char* text, int text_length) {
    TextBuffer* b = menu_line_text;
    text_clear(b);
    text_append_char(b, 0xB3);
    text_append_char(b, ' ');
    text_append_bytes(b, reinterpret_cast<const unsigned char*>(text), text_length);
    // Cuts an over-long text so the right border still lands at column width - 1; a title wider
    // than the 80-column box loses its tail.
    if (b->length > width - 1) b->length = static_cast<int16_t>(width - 1);
    text_pad(b, width - 1);
    text_append_char(b, 0xB3);
    write_text(column, row, b->data, b->length, attr_menu);
}

static void draw_menu() {
    int w = menu_widest;
    int entry_width = w + 5;
    int title_length = menu_title_text->length;
    // Example, storage menu: widest entry "Load file" is 9, so entry_width is 14; the title "/
    // Storage options" is 17, so width is 22. The title box spans columns 58 to 79 and the entry
    // box 66 to 79.
    int width = (entry_width > title_length ? entry_width : title_length) + 5;
    // Capped so the box stays on the 80-column screen; the title column is then 0.
    if (width > 80) width = 80;
    menu_box_width = static_cast<int16_t>(width);
    int title_column = 80 - width;
    int entry_column = 80 - entry_width;

    clear_message_line();
    forget_highlight();
    draw_frame_line(title_column, 1, width, 0xDA, 0xC4, 0, 0, 0xBF);
    draw_text_line(title_column, 2, width, text_chars(menu_title_text), title_length);
    // fill_end = width - entry_width puts the middle character at column 80 - entry_width, exactly
    // above the entry box's left edge.
    draw_frame_line(title_column, 3, width, 0xD4, 0xCD, 0xD1, width - entry_width, 0xB5);
    for (int entry = 1; entry <= menu_entries; ++entry) {
        const char* text = entry_text(entry);
        int row = entry + 3;
        // An empty entry is a separator, drawn as a divider across the entry box instead of text.
        if (*text == 0)
            draw_frame_line(entry_column, row, entry_width, 0xC3, 0xC4, 0, 0, 0xB4);
        else
            draw_text_line(entry_column, row, entry_width, text, static_cast<int>(std::strlen(text)));
    }
    draw_frame_line(entry_column, menu_entries + 4, entry_width, 0xC0, 0xC4, 0, 0, 0xD9);
}

// Collects the letters and the widest entry of the menu about to open.
static void prepare_entries() {
    menu_entries = static_cast<int16_t>(menu_is_question ? 2 : menu_size(menu_number));
    menu_widest = 0;
    for (int entry = 1; entry <= menu_entries; ++entry) {
        const char* text = entry_text(entry);
        int length = static_cast<int>(std::strlen(text));
        if (length > menu_widest) menu_widest = static_cast<int16_t>(length);
        // Letters are stored upper-cased to match command_letter; a separator gets a blank, which
        // is_menu_letter never accepts.
        menu_letters[entry - 1] = static_cast<unsigned char>(length ? upper_char(text[0]) : ' ');
    }
}

static int is_separator(int entry) { return menu_letters[entry - 1] == ' '; }

// Moves the highlight for a cursor key; returns 0 for a key that does not move it.
static int move_selection(int special) {
    int step = 1;
    switch (special) {
    case KEY_DOWN - 256:
        // Down past the last entry wraps to the first, and Up from the first wraps to the last.
        menu_selection = static_cast<int16_t>(menu_selection == menu_entries ? 1 : menu_selection + 1);
        break;
    case KEY_UP - 256:
        menu_selection = static_cast<int16_t>(menu_selection == 1 ? menu_entries : menu_selection - 1);
        step = -1;
        break;
    case KEY_HOME - 256:
    case KEY_PGUP - 256: menu_selection = 1; break;
    case KEY_END - 256:
    case KEY_PGDN - 256: menu_selection = menu_entries; break;
    default: return 0;
    }
    // Separators are never first, last or adjacent: one more step passes them.
    if (is_separator(menu_selection)) menu_selection = static_cast<int16_t>(menu_selection + step);
    return 1;
}

// The menu covered the message line and the top right of the windows.
// A typed letter that chooses an entry; "V" also chooses in the command menu.
static int is_menu_letter(int letter) {
    // A blank would match separators, and command_letter returns 0 for special keys, so both are
    // rejected.
    if (letter == ' ' || letter <= 0) return 0;
    for (int entry = 0; entry < menu_entries; ++entry) {
        if (menu_letters[entry] == letter) return 1;
    }
    return letter == 'V' && !menu_is_question && menu_number == MENU_COMMAND;
}

static void close_menu() {
    // Consumes the key that ended the menu so the main loop does not carry it out as a command.
    consume_key();
    hide_highlight();
    clear_message_line();
    if (other_view) refresh_view(other_view);
    if (current_view) refresh_view(current_view);
    paint_key_legend();
    place_cell_highlight();
}

// The choosing loop shared by every menu.
static int choose() {
    prepare_entries();
    draw_menu();
    // The highlight always starts on entry 1, which is never a separator, so the previous menu's
    // selection is not kept.
    menu_selection = 1;
    int result;
    for (;;) {
        // Column 77 - menu_widest is where the entry text starts (the entry box's column plus 2);
        // entry 1 is on row 4.
        set_highlight(77 - menu_widest, menu_selection + 3, menu_widest);
        show_highlight();
        if (next_key()) {
            int special = current_special();
            if (special == KEY_CANCEL - 256) {
                result = '*';
                break;
            }
            if (special == KEY_ENTER - 256) {
                // Enter returns the highlighted entry's letter. The highlight starts on entry 1
                // and moves past separators, so it is never a blank.
                result = menu_letters[menu_selection - 1];
                break;
            }
            if (special == KEY_ESC - 256) {
                result = 0;
                break;
            }
            if (move_selection(special)) {
                // Example: in the command menu (10) with "Delete rows" highlighted (entry 5), the
                // context becomes 415. Questions keep the context their caller set.
                if (!menu_is_question) help_prompt_context = static_cast<int16_t>(400 + menu_number + menu_selection);
            } else {
                beep();
            }
            continue;
        }
        int letter = command_letter(0);
        if (is_menu_letter(letter)) {
            result = letter;
            break;
        }
        // A letter that chooses nothing beeps and leaves the menu open.
        beep();
    }
    close_menu();
    return result;
}

int run_menu(int menu) {
    consume_key();
    // Saved and restored so the caller's context (such as a question's number) comes back once the
    // menu closes.
    int16_t outer = help_prompt_context;  // the menu's context ends with it
    help_prompt_context = static_cast<int16_t>(400 + menu);
    menu_number = static_cast<int16_t>(menu);
    menu_is_question = 0;
    // The title buffer holds 75 characters, so a longer title is cut there.
    text_set(menu_title_text, menu_texts[menu]);
    int letter = choose();
    help_prompt_context = outer;
    return letter;
}

static int run_question() {
    consume_key();
    // menu_number is set for completeness, but entry lookup and entry count follow
    // menu_is_question, not MENU_YES_NO.
    menu_number = MENU_YES_NO;
    menu_is_question = 1;
    return choose();
}

int run_yes_no_menu(const char* question) {
    text_set(menu_title_text, question);
    return run_question();
}

int run_yes_no_menu(MessageRef question) {
    set_message(menu_title_text, question.number);
    return run_question();
}

int run_yes_no_menu(const TextBuffer* question) {
    text_clear(menu_title_text);
    text_append_buffer(menu_title_text, question, -1);
    return run_question();
}
