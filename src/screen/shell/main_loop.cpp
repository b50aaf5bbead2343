// The main loop, the dispatch of command keys and the command and storage
// menus.
#include "screen/shell/main_loop.h"

#include <cstdlib>
#include <string>

#include "engine/model/sheet.h"
#include "engine/solver/solve_command.h"
#include "screen/editing/block_commands.h"
#include "screen/editing/field_editor.h"
#include "screen/editing/reset_commands.h"
#include "screen/editing/row_commands.h"
#include "screen/file_commands/storage_commands.h"
#include "screen/printing/print.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/keep_on_discard.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/shell/startup.h"
#include "screen/shell/status_line.h"
#include "screen/shell/version.h"
#include "screen/shell/why_window.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/examine.h"
#include "screen/windows/jump.h"
#include "screen/windows/window.h"

// Runs the shell's command loop and its command menus. Each step repaints, reads one key, and
// either lets the current window take it as a cursor move or passes it to dispatch_special_key or
// dispatch_character. Character commands open menus through run_menu and switch on the letter it
// returns: 0 for Esc, '*' for Cancel. command_active and help_prompt_context are zeroed at the
// start of every step, so no command inherits them. The program ends only through program_exit,
// which calls std::exit unless a test has replaced it.
static void exit_through_runtime(int code) { std::exit(code); }
void (*program_exit)(int code) = exit_through_runtime;

constexpr int MESSAGE_NO_ACTION = 64;
constexpr int MESSAGE_QUIT = 105;

// A window command's result: 61 after a status line repaint, any other
// message number as an error.
static void report_result(int message) {
    // Message 61 goes through report_out_of_memory, which repaints the status line before showing
    // it; 0 means the window command succeeded and nothing is shown.
    if (message == 61)
        report_out_of_memory();
    else if (message != 0)
        show_error_message(message);
}

void main_loop_step() {
    paint_status_line();
    place_cell_highlight();
    clear_message_line();
    command_active = 0;
    help_prompt_context = 0;  // no menu, question or prompt outlives its command
    // A special key is consumed here. A character stays pending so dispatch_character can read it
    // with current_char, and each of its cases consumes it itself or through run_menu.
    if (read_command_key()) {
        consume_key();
        // current_special is the key code minus 256 (the KEY_ constants carry the 256), so the sum
        // is compared with KEY_ values; a key the window uses as a cursor move is not a command.
        if (!move_cursor(current_special() + 256)) {
            command_active = 1;
            dispatch_special_key();
        }
        return;
    }
    command_active = 1;
    dispatch_character();
}

void main_loop() {
    for (;;) main_loop_step();
}

void dispatch_character() {
    // In the default case the key is still pending, so the field editor gets the typed character.
    switch (current_char()) {
    case '!': action_command(); break;
    case '/': command_menu(); break;
    case ';':
        switch_window();
        consume_key();
        break;
    case '<':
        leave_subsheet();
        consume_key();
        break;
    case '=': {
        int letter = run_menu(MENU_SHEET);
        // '*' means Cancel and beeps; 0 means Esc and does nothing.
        if (letter == '*')
            beep();
        else if (letter != 0)
            sheet_command(letter);
        break;
    }
    case '>':
        consume_key();
        report_result(enter_subsheet());
        break;
    default: edit_field_with_key(); break;
    }
}

void dispatch_special_key() {
    switch (current_special() + 256) {
    case KEY_EDIT: edit_field_in_place(); break;
    case KEY_REDRAW: repaint(); break;
    case KEY_INS: insert_row_at_cursor(); break;
    case KEY_F3: load_command(); break;
    case KEY_F4: save_model_command(); break;
    // F6 runs the window command as if '1' ("1 window") were chosen in the window menu.
    case KEY_F6: report_result(window_command('1')); break;
    case KEY_F7: jump_command(); break;
    case KEY_F8: why_command(); break;
    case KEY_F9: solve_from_keyboard(); break;
    default: beep(); break;
    }
}

void action_command() {
    consume_key();
    Sheet* sheet = current_view ? current_view->sheet : nullptr;
    SheetClass* sheet_class = sheet ? sheet->sheetClass : nullptr;
    // A class whose action is solve_command takes the same path as F9, not a direct call. Without
    // a view, sheet, class or action, message 64 is shown.
    if (sheet_class && sheet_class->action == solve_command)
        solve_from_keyboard();
    else if (sheet_class && sheet_class->action)
        sheet_class->action();
    else
        show_error_message(MESSAGE_NO_ACTION);
}

// On Yes, changes not saved go to a recovery file first, and standard error
// names it once the terminal is restored; when they cannot be kept, the
// program runs on until the user quits again.
static std::string farewell;  // made before main, so it outlives the exit handlers that print it

static void quit_command() {
    // No, Esc or Cancel, or a refusal from keep_before_discard (which has already shown why),
    // returns to the loop. Once warned, a second Quit with the model unchanged passes.
    if (!ask_yes_no(MESSAGE_QUIT) || !keep_before_discard()) return;
    // keep_before_discard clears the name before each try, so this is non-empty only when this
    // very quit wrote a recovery file.
    if (!last_kept_file().empty()) {
        farewell = "zavrin: changes not saved were written to " + last_kept_file() + "\n";
        exit_message = farewell.c_str();
    }
    program_exit(0);
}

static void version_display() {
    show_info(VERSION_TEXT);
    // Waits for a key so the version text stays up; the loop blanks the message line on its next
    // step.
    next_key();
}

void command_menu() {
    // 'V' has no entry in the command menu, but is_menu_letter accepts it there, so typing it
    // shows the version. '*' (Cancel) falls to default and beeps.
    switch (run_menu(MENU_COMMAND)) {
    case 'B': blank_fields_command(); break;
    case 'C': copy_fields_command(); break;
    case 'D': delete_rows_command(); break;
    case 'E': examine_menu(); break;
    case 'I': insert_rows_command(); break;
    case 'M': move_rows_command(); break;
    case 'P': print_command(); break;
    case 'Q': quit_command(); break;
    case 'R': reset_menu(); break;
    case 'S': storage_menu(); break;
    case 'V': version_display(); break;
    case 'W': {
        int letter = run_menu(MENU_WINDOW);
        if (letter == '*')
            beep();
        else if (letter != 0)
            report_result(window_command(letter));
        break;
    }
    case 0: break;
    default: beep(); break;
    }
}

void storage_menu() {
    // Letters come from the storage entries "Load file", "Save model", "Variable save", "Unit
    // save" and "Delete file"; Cancel ('*') beeps through default.
    switch (run_menu(MENU_STORAGE)) {
    case 'L': load_command(); break;
    case 'S': save_model_command(); break;
    case 'V': save_variables_command(); break;
    case 'U': save_units_command(); break;
    case 'D': delete_file_command(); break;
    case 0: break;
    default: beep(); break;
    }
}
