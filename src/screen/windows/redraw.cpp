// The deferred redraw that follows every change of a row object.
//
// A change marks the lines that show the object, in the current window and in
// the other one; nested changes only add marks. When the outermost batch ends,
// each window (the current one first) is refreshed whole when it was marked
// whole, otherwise its marked lines are drawn, and every mark is cleared.
#include <cstring>

#include "engine/storage/unsaved_changes.h"
#include "screen/windows/window.h"

namespace {

constexpr int WINDOWS = 2;  // 0: the current window, 1: the other one

struct RedrawBatch {
    int16_t nesting;
    int16_t redrawAll[WINDOWS];
    uint8_t lines[WINDOWS][SHEET_AREA_HEIGHT];
};

RedrawBatch batch;

// The window a view is marked in: only the top views of the two windows are on screen.
int window_of(const SheetView* view) {
    if (!view) return -1;
    if (view == current_view) return 0;
    if (view == other_view) return 1;
    return -1;
}

SheetView* view_of_window(int window) { return window == 0 ? current_view : other_view; }

void mark_screen_line(SheetView* view, int line) {
    int window = window_of(view);
    if (window < 0 || line < 0 || line >= view->height || line >= SHEET_AREA_HEIGHT) return;
    batch.lines[window][line] = 1;
}

void draw_marks() {
    for (int window = 0; window < WINDOWS; ++window) {
        SheetView* view = view_of_window(window);
        if (!view) continue;
        if (batch.redrawAll[window]) {
            refresh_view(view);
            continue;
        }
        for (int line = 0; line < view->height && line < SHEET_AREA_HEIGHT; ++line)
            if (batch.lines[window][line]) draw_line(view, line);
    }
    std::memset(&batch, 0, sizeof batch);
}

// Marks every visible row line of the view whose slot holds the object.
void mark_rows_holding(SheetView* view, const void* object) {
    int visible = view->height - view->headerLines - 1;
    for (int i = 0; i < visible; ++i) {
        int row = view->firstRow + i;
        if (object && sheet_get_row(view->sheet, row) == object) mark_line(view, row);
    }
}

}  // namespace

void reset_redraw_batch() { std::memset(&batch, 0, sizeof batch); }

void begin_redraw_batch() { ++batch.nesting; }

void end_redraw_batch() {
    if (batch.nesting > 0) --batch.nesting;
    if (batch.nesting == 0) draw_marks();
}

void mark_line(SheetView* view, int row) {
    if (!view) return;
    if (view->formMode) {
        int line = row - view->firstFormField + 1;
        if (line >= 1 && line < view->headerLines) mark_screen_line(view, line);
        return;
    }
    if (row < view->firstRow) return;
    mark_screen_line(view, row - view->firstRow + view->headerLines + 1);
}

void mark_view(SheetView* view) {
    int window = window_of(view);
    if (window >= 0) batch.redrawAll[window] = 1;
}

void mark_views_showing(Sheet* sheet, void* object) {
    (void)sheet;
    SheetView* views[WINDOWS] = {current_view, other_view};
    for (SheetView* view : views) {
        if (!view || !view->sheet) continue;
        Sheet* shown = view->sheet;
        const SheetClass* shownClass = shown->sheetClass;
        if (shown->letter == 0 && !shown->rows && object && shown->subject == object)
            mark_view(view);
        else if (shownClass->markRowsShowing)
            shownClass->markRowsShowing(view, shown, object);
        else
            mark_rows_holding(view, object);
    }
}

void object_changed(void* object, Sheet* sheet) {
    if (!sheet || sheet->sheetClass != disk_index_class) note_model_edited();
    begin_redraw_batch();
    if (sheet && sheet->sheetClass->rowChanged)
        sheet->sheetClass->rowChanged(sheet, object);
    else
        mark_views_showing(sheet, object);
    end_redraw_batch();
}

void redraw_views_showing(Sheet* sheet) {
    SheetView* views[WINDOWS] = {other_view, current_view};
    for (SheetView* view : views)
        if (view && view->sheet == sheet) draw_rows(view);
}

void redraw_views_of_class(SheetClass* sheetClass) {
    SheetView* views[WINDOWS] = {other_view, current_view};
    for (SheetView* view : views)
        if (view && view->sheet && view->sheet->sheetClass == sheetClass) refresh_view(view);
}
