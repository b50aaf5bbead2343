// The cursor keys of a window.
//
// Up and Down move one row (one form field in form mode), Left and Right one
// column, Tab and Shift-Tab to the last and the first column; Home, End, PgUp
// and PgDn jump. A one-step move that leaves the window scrolls it by one
// line, copying the other lines on screen and drawing only the new one; a
// cursor further off lays the window out afresh. A key refused at an
// edge empties the keyboard buffer first, so that keys typed ahead are dropped.
// PgUp and PgDn move the window with the cursor and draw it whole.
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

void refuse() {
    flush_keyboard();
    beep();
}

int last_column(const SheetView* view) { return view->sheet->sheetClass->columnCount - 1; }

// The page of PgUp and PgDn.
int page_size(const SheetView* view) {
    return view->height - (view->sheet->sheetClass->columnCount > 0 ? 4 : 3);
}

void draw_whole(SheetView* view) {
    if (view->formMode) view->headerLines = static_cast<int16_t>(view->sheet->sheetClass->formFieldCount -
                                                                 view->firstFormField + 1);
    refresh_view(view);
}

// Scrolls screen lines first..last of the view by one line: down (+1) or up (-1).
void scroll_lines(SheetView* view, int first, int last, int direction) {
    int count = last - first;  // lines that keep their content
    if (count <= 0) return;
    if (direction > 0)
        move_rows(0, view->top + first, 80, count, view->top + first + 1);
    else
        move_rows(0, view->top + first + 1, 80, count, view->top + first);
}

// Brings the cursor back on screen after a cursor key: a cursor one line
// above or below the window scrolls it by one line; anywhere else off screen
// the window is laid out afresh.
void follow_one_step(SheetView* view) {
    if (cursor_on_screen(view)) return;
    int height = view->height;
    int line = cursor_screen_line(view) - view->top;
    if (view->formMode) {
        if (view->row == view->firstFormField - 1) {
            scroll_lines(view, 1, height - 1, +1);
            --view->firstFormField;
            ++view->headerLines;
            draw_line(view, 1);
            return;
        }
        if (line == height) {
            scroll_lines(view, 1, height - 1, -1);
            ++view->firstFormField;
            --view->headerLines;
            draw_line(view, height - 1);
            return;
        }
    } else {
        if (view->row == view->firstRow - 1) {
            scroll_lines(view, view->headerLines + 1, height - 1, +1);
            --view->firstRow;
            draw_line(view, view->headerLines + 1);
            return;
        }
        if (line == height) {
            if (view->headerLines > 1) {
                // A form field above the table gives way first.
                scroll_lines(view, 1, height - 1, -1);
                ++view->firstFormField;
                --view->headerLines;
            } else {
                scroll_lines(view, view->headerLines + 1, height - 1, -1);
                ++view->firstRow;
            }
            draw_line(view, height - 1);
            return;
        }
    }
    lay_out(view);
    refresh_view(view);
}

}  // namespace

int move_view_cursor(SheetView* view, int key) {
    if (!view || !view->sheet) return 0;
    int limit = cursor_limit(view);
    bool form = view->formMode != 0;
    switch (key) {
        case KEY_UP:
            if (view->row <= 0) {
                refuse();
                break;
            }
            --view->row;
            follow_one_step(view);
            break;
        case KEY_DOWN:
            if (view->row >= limit - 1) {
                refuse();
                break;
            }
            ++view->row;
            follow_one_step(view);
            break;
        case KEY_LEFT:
            if (form || view->column <= 0)
                refuse();
            else
                --view->column;
            break;
        case KEY_RIGHT:
            if (form || view->column >= last_column(view))
                refuse();
            else
                ++view->column;
            break;
        case KEY_TAB:
            if (form || view->column >= last_column(view))
                refuse();
            else
                view->column = static_cast<int16_t>(last_column(view));
            break;
        case KEY_BACKTAB:
            if (form || view->column <= 0)
                refuse();
            else
                view->column = 0;
            break;
        case KEY_HOME:
            view->row = 0;
            follow_one_step(view);
            break;
        case KEY_END: {
            int last = form ? limit - 1 : sheet_recount(view->sheet);
            view->row = last < 0 ? 0 : last;
            follow_one_step(view);
            break;
        }
        case KEY_PGUP: {
            int page = page_size(view);
            view->row = view->row > page ? view->row - page : 0;
            if (form)
                view->firstFormField =
                    static_cast<int16_t>(view->firstFormField > page ? view->firstFormField - page : 0);
            else
                view->firstRow = view->firstRow > page ? view->firstRow - page : 0;
            draw_whole(view);
            break;
        }
        case KEY_PGDN: {
            int page = page_size(view);
            int row = view->row + page;
            view->row = row < limit - 1 ? row : limit - 1;
            if (form) {
                int most = limit - view->height + 1;
                if (most < 0) most = 0;
                int first = view->firstFormField + page;
                view->firstFormField = static_cast<int16_t>(first < most ? first : most);
            } else {
                int most = limit - view->height + 2;
                if (most < 0) most = 0;
                int first = view->firstRow + page;
                view->firstRow = first < most ? first : most;
            }
            draw_whole(view);
            break;
        }
        default:
            return 0;
    }
    return 1;
}

int move_cursor(int key) { return move_view_cursor(current_view, key); }

void move_view_to_row(SheetView* view, int row) {
    if (!view || !view->sheet) return;
    view->row = row;
    follow_one_step(view);
}
