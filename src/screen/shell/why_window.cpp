// The "Why" window over the sheets, and the hint after a solve.
#include "screen/shell/why_window.h"

#include <cstdint>

#include "engine/core/text.h"
#include "engine/core/work_objects.h"
#include "engine/solver/explanation.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solve_command.h"
#include "engine/system/break_flag.h"
#include "engine/system/chars.h"
#include "screen/help/help_viewer.h"
#include "screen/help/viewer_frame.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

constexpr int MSG_PRESS_F8 = 107;
constexpr int MSG_ITERATION_LIMIT = 108;
constexpr const char* WHY_TOPIC = "why";
constexpr const char* WHY_TITLE = "Why";
// Row 1: the key names in attr_key, the rest of "Quit" in attr_menu.
constexpr const char* WHY_LEGEND = "PgDn   PgUp   F1   Q\1uit";
// Rows 3 to 23: all 21 when the rest fits, else 20 and "(More)" on row 23.
constexpr int ALL_ROWS = VIEWER_LAST_TEXT_ROW - VIEWER_FIRST_TEXT_ROW + 1;
constexpr int PAGE_ROWS = ALL_ROWS - 1;

uint8_t saved_window[saved_rect_bytes(VIEWER_WIDTH, 25)];

void low_beep() { tone(1); }

std::string without_trailing_blanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Shows the page that begins at row `first` of `rows`; returns whether more
// rows follow it.
bool show_page(const std::vector<std::string>& rows, int first) {
    int remaining = static_cast<int>(rows.size()) - first;
    bool more = remaining > ALL_ROWS;
    int shown = more ? PAGE_ROWS : remaining;
    for (int i = 0; i < ALL_ROWS; ++i) {
        int row = VIEWER_FIRST_TEXT_ROW + i;
        if (i < shown) {
            const std::string& text = rows[static_cast<std::size_t>(first + i)];
            draw_viewer_row(row, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            draw_viewer_row(row, nullptr, 0);
        }
    }
    if (more) draw_viewer_more(VIEWER_LAST_TEXT_ROW);
    return more;
}

// Answers keys until the window is closed.
void key_loop(const std::vector<std::string>& rows) {
    int first = 0;
    bool more = show_page(rows, first);
    for (;;) {
        KeyCode key = read_key();
        if (key == KEY_CANCEL || break_pending()) return;
        int upper = key < 256 ? to_upper(key) : 0;
        if (upper == 'Q' || key == KEY_F2 || key == KEY_ESC) return;
        if (key == KEY_PGDN || key == ' ') {
            if (!more) {
                low_beep();
                continue;
            }
            first += PAGE_ROWS;
            more = show_page(rows, first);
        } else if (key == KEY_PGUP) {
            if (first == 0) {
                low_beep();
                continue;
            }
            first -= PAGE_ROWS;
            more = show_page(rows, first);
        } else if (key == KEY_F1 || key == KEY_HELP || key == '?') {
            open_help_topic(WHY_TOPIC);  // restores this window when it ends
        } else {
            low_beep();
        }
    }
}

}  // namespace

std::vector<std::string> why_rows(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        std::string rest = without_trailing_blanks(line);
        std::size_t indent = rest.find_first_not_of(' ');
        if (indent == std::string::npos) indent = 0;
        std::string continuation(indent + 2, ' ');
        for (;;) {
            if (rest.size() <= static_cast<std::size_t>(VIEWER_TEXT_WIDTH)) {
                rows.push_back(rest);
                break;
            }
            std::size_t cut = rest.rfind(' ', VIEWER_TEXT_WIDTH);
            std::size_t start = rest.find_first_not_of(' ');
            if (cut == std::string::npos || cut <= start) cut = VIEWER_TEXT_WIDTH;
            rows.push_back(without_trailing_blanks(rest.substr(0, cut)));
            std::size_t next = rest.find_first_not_of(' ', cut);
            if (next == std::string::npos) break;
            rest = continuation + rest.substr(next);
        }
    }
    return rows;
}

void why_command() {
    std::vector<std::string> rows = why_rows(explain_last_solve().lines);
    // The caller's output position is kept, as the screen under the window is.
    int16_t column = output_column, row = output_row;
    save_rect(saved_window, VIEWER_LEFT, 0, VIEWER_WIDTH, 25);
    draw_viewer_frame(WHY_LEGEND, WHY_TITLE);
    key_loop(rows);
    restore_rect(saved_window, VIEWER_LEFT, 0, VIEWER_WIDTH, 25);
    set_output_position(column, row);
}

void solve_from_keyboard() {
    text_clear(message_text);
    solve_command();
    // Running out of iterations is an error of its own (the solve left the
    // beep to it).
    if (iteration_limit_reached && solve_pending) {
        paint_status_line();
        show_error_message(MSG_ITERATION_LIMIT);
        return;
    }
    // An error of the solve waited for a key, or a note of its own is up.
    if (key_pending || message_text->length > 0) return;
    if (!last_solve_needs_explaining()) return;
    paint_status_line();
    place_cell_highlight();
    show_info_message(MSG_PRESS_F8);
    help_error_context = MSG_PRESS_F8;  // F1 now explains the hint
    next_key();
}
