// The Print command: the user marks whole rows (or form fields) from the
// cursor, and the window's title line, its column header line in table mode
// and the marked lines go to the printer, composed exactly as on the screen.
// When no spooler took the job, the message line says which file holds the
// pages, until the next key.
#include <cstring>
#include <string>

#include "engine/core/format.h"
#include "engine/core/work_objects.h"
#include "engine/system/break_flag.h"
#include "engine/system/cp437.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "engine/system/printer.h"
#include "screen/editing/mark_range.h"
#include "screen/printing/print.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_PRINT_PROMPT = 24;
constexpr char PRINTED_TO[] = "Printed to ";
constexpr int MESSAGE_WIDTH = 79;  // the message line's text stops at column 79

// "Printed to " and the file's path; a path too long for the line keeps its
// end, where the file's name is, after "...".
void show_printed_to(const char* host_path) {
    std::string path = utf8_to_cp437(host_path);
    int room = MESSAGE_WIDTH - static_cast<int>(std::strlen(PRINTED_TO));
    if (static_cast<int>(path.size()) > room) path = "..." + path.substr(path.size() - static_cast<std::size_t>(room - 3));
    text_set(scratch_text, PRINTED_TO);
    text_append_bytes(scratch_text, reinterpret_cast<const unsigned char*>(path.data()), static_cast<int>(path.size()));
    show_info_buffer(scratch_text);
    next_key();  // the key that dismisses the line is carried out as a command
}

void show_file_error(int code) {
    help_error_context = static_cast<int16_t>(600 + code);
    show_error(file_error_code_text(code));
}

// The title line, the header line in table mode, then the lines of the
// marked rows or form fields. 1 when every line went out.
int print_view_lines(const SheetView* view, int low, int high) {
    compose_title_line(view, display_text);
    if (!print_line(display_text)) return 0;
    if (!view->formMode) {
        compose_header_line(view, display_text);
        if (!print_line(display_text)) return 0;
    }
    for (int row = low; row <= high; ++row) {
        if (view->formMode)
            compose_form_line(view, row, display_text);
        else
            compose_row_line(view, row, display_text);
        if (!print_line(display_text)) return 0;
    }
    return print_fill_last_page();
}

}  // namespace

void print_command() {
    int marked = mark_range(MSG_PRINT_PROMPT, 1, 1, 0, 0);
    int low = marked_low();
    int high = marked_high();
    pop_mark_view();
    place_cell_highlight();
    if (marked != MARK_DONE) return;

    if (!print_open()) {
        show_file_error(storage_file->error);
        return;
    }
    clear_screen();
    int16_t saved_precision = full_precision;
    full_precision = 0;  // printed values as the sheet shows them
    int printed = print_view_lines(current_view, low, high);
    full_precision = saved_precision;
    int error = printed ? 0 : storage_file->error;  // a break leaves no error
    take_break();
    error = print_close(error);
    repaint();
    paint_status_line();
    if (error != 0)
        show_file_error(error);
    else if (printed && printer_last_destination() == 2)  // a break ends the printing without a message
        show_printed_to(printer_file_path());
}
