// The Print command: the user marks whole rows (or form fields) from the
// cursor, and the window's title line, its column header line in table mode
// and the marked lines go to the printer, composed exactly as on the screen.
#include "core/format.h"
#include "core/work_objects.h"
#include "platform/break_flag.h"
#include "platform/file_errors.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "shell/message_line.h"
#include "shell/status_line.h"
#include "sheets/mark_range.h"
#include "sheets/print.h"
#include "sheets/window.h"

namespace {

constexpr int MSG_PRINT_PROMPT = 24;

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
    if (error != 0) show_file_error(error);
}
