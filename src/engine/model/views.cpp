// Views: which sheet each window shows and where its cursor stands.
//
// Each window has a base view; entering a subsheet pushes a view over it.
// A lettered sheet's class remembers one cursor for a view in the upper (or
// only) window and one for the lower window: a view leaving the sheet stores
// its cursor there and a view arriving takes it. Subsheets and the disk index
// keep no cursor. A subsheet's Sheet lives as long as a view shows it. The
// layout (first form field and first row shown) keeps the cursor inside the
// window. Nothing here draws: a window to redraw, or a key to refuse, goes
// through the display hooks.
#include "engine/model/views.h"

#include "engine/model/display_hooks.h"
#include "engine/system/memory.h"

namespace {

int form_field_count(const SheetView* view) { return view->sheet->sheetClass->formFieldCount; }


SavedCursor* saved_cursor_for(const SheetView* view, SheetClass* sheetClass) {
    return view->top == SHEET_AREA_TOP ? &sheetClass->upperCursor : &sheetClass->lowerCursor;
}

void store_cursor(const SheetView* view) {
    if (!view->sheet || view->sheet->letter == 0) return;
    SavedCursor* saved = saved_cursor_for(view, view->sheet->sheetClass);
    saved->row = view->row;
    saved->formMode = view->formMode;
    saved->column = view->column;
}

void take_cursor(SheetView* view, const SavedCursor* saved) {
    view->row = saved->row;
    view->formMode = saved->formMode;
    view->column = saved->column;
}

// Frees a view that is popped or closed, and the subsheet it showed unless
// the view below shows the same sheet. The spare view is only unlinked.
void discard_view(SheetView* view) {
    Sheet* sheet = view->sheet;
    if (sheet && sheet->letter == 0 && !(view->below && view->below->sheet == sheet)) free_sheet(sheet);
    if (view == spare_view) {
        view->below = nullptr;
        view->sheet = nullptr;
        return;
    }
    release(view);
}

// The base view of the stack a view belongs to.
SheetView* base_of(SheetView* view) {
    while (view && view->below) view = view->below;
    return view;
}

}  // namespace

SheetView* make_view(int top, int height) {
    auto* view = alloc_record<SheetView>();
    if (!view) return nullptr;
    view->top = static_cast<int16_t>(top);
    view->height = static_cast<int16_t>(height);
    view->headerLines = 1;
    return view;
}

void attach_view(SheetView* view, Sheet* sheet) {
    store_cursor(view);
    view->sheet = sheet;
    take_cursor(view, saved_cursor_for(view, sheet->sheetClass));
    lay_out(view);
}

void set_view_geometry(SheetView* view, int top, int height) {
    for (; view; view = view->below) {
        view->top = static_cast<int16_t>(top);
        view->height = static_cast<int16_t>(height);
    }
}

int push_view() {
    auto* view = alloc_record<SheetView>();
    if (!view) return 61;  // "Out of memory"
    *view = *current_view;
    view->below = current_view;
    current_view = view;
    return 0;
}

void pop_view() {
    SheetView* view = current_view;
    if (!view || !view->below) return;
    current_view = view->below;
    discard_view(view);
}

void push_spare_view() {
    if (!spare_view || current_view == spare_view) return;
    *spare_view = *current_view;
    spare_view->below = current_view;
    current_view = spare_view;
}

void pop_spare_view() {
    if (current_view != spare_view || !spare_view->below) return;
    current_view = spare_view->below;
    spare_view->below = nullptr;
}

void pop_to_base_view() {
    while (current_view && current_view->below) pop_view();
}

void close_other_window() {
    if (!other_view) return;
    SheetView* base = base_of(other_view);
    store_cursor(base);
    for (SheetView* view = other_view; view;) {
        SheetView* below = view->below;
        discard_view(view);
        view = below;
    }
    other_view = nullptr;
}

int window_command(int character) {
    if (character == '1') {
        if (!other_view) {
            display_hooks.beep();
            return 0;
        }
        close_other_window();
        set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
        display_hooks.refreshView(current_view);
        return 0;
    }
    Sheet* sheet = find_sheet(character);
    if (!sheet) {
        display_hooks.beep();
        return 0;
    }
    close_other_window();
    SheetView* old = current_view;
    bool old_on_top = old->top == SHEET_AREA_TOP;
    SheetView* view = make_view(old_on_top ? LOWER_WINDOW_TOP : SHEET_AREA_TOP, HALF_WINDOW_HEIGHT);
    if (!view) {
        if (old->height != SHEET_AREA_HEIGHT) {
            // The other window is gone already: the old view takes the whole area.
            set_view_geometry(old, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
            display_hooks.refreshView(old);
        }
        return 61;  // "Out of memory"
    }
    attach_view(view, sheet);
    if (old_on_top) set_view_geometry(old, SHEET_AREA_TOP, HALF_WINDOW_HEIGHT);
    current_view = view;
    other_view = old;
    window_switch_flag ^= 1;
    display_hooks.refreshView(other_view);
    display_hooks.refreshView(current_view);
    return 0;
}

void sheet_command(int letter) {
    Sheet* sheet = find_sheet(letter);
    if (!sheet) {
        display_hooks.beep();
        return;
    }
    pop_to_base_view();
    attach_view(current_view, sheet);
    display_hooks.refreshView(current_view);
}

void switch_window() {
    if (!other_view) {
        display_hooks.beep();
        return;
    }
    SheetView* view = current_view;
    current_view = other_view;
    other_view = view;
    window_switch_flag ^= 1;
}

int enter_subsheet() {
    Sheet* sheet = current_view->sheet;
    if (!sheet->subject) return 57;  // "Object deleted; subsheet no longer accessible"
    SheetClass* sheetClass = sheet->sheetClass;
    if (!sheetClass->openSubsheet) {
        display_hooks.beep();
        return 0;
    }
    if (push_view() != 0) return 61;
    SheetView* view = current_view;
    void* object = current_row_object();
    bool made = false;
    if (!object) {
        if (view->formMode) {
            pop_view();
            display_hooks.beep();
            return 0;
        }
        object = sheetClass->createRow ? sheetClass->createRow() : nullptr;
        if (!object || !sheet_set_row(sheet, object, view->row)) {
            if (object && sheetClass->freeRow) sheetClass->freeRow(object);
            pop_view();
            return 61;
        }
        made = true;
    }
    Sheet* subsheet = sheetClass->openSubsheet(object);
    if (!subsheet) {
        if (made) {
            sheet_set_row(sheet, nullptr, view->row);
            sheetClass->freeRow(object);
        }
        pop_view();
        return 61;
    }
    view->sheet = subsheet;
    take_cursor(view, &subsheet->sheetClass->upperCursor);
    lay_out(view);
    display_hooks.refreshView(view);
    return 0;
}

void leave_subsheet() {
    if (!current_view->below) {
        display_hooks.beep();
        return;
    }
    pop_view();
    display_hooks.refreshView(current_view);
}

int cursor_screen_line(const SheetView* view) {
    if (view->formMode) return view->top + view->row - view->firstFormField + 1;
    return view->top + view->row + view->headerLines - view->firstRow + 1;
}

int cursor_on_screen(const SheetView* view) {
    if (view->formMode)
        return view->firstFormField <= view->row && view->row <= view->firstFormField + view->height - 2;
    return view->headerLines >= 0 && view->headerLines <= view->height && view->firstRow <= view->row &&
           view->row <= view->firstRow + view->height - view->headerLines - 2;
}

void lay_out(SheetView* view) {
    int height = view->height;
    int fields = form_field_count(view);
    if (view->formMode) {
        int first = 0;
        if (view->row >= height - 1) first = view->row < height / 2 ? 0 : view->row - height / 2;
        view->firstFormField = static_cast<int16_t>(first);
        view->headerLines = static_cast<int16_t>(fields - first + 1);
        view->firstRow = 0;
        return;
    }
    view->firstFormField = static_cast<int16_t>(fields);
    view->headerLines = 1;
    if (view->row < height - 2) {
        view->firstRow = 0;
        while (cursor_screen_line(view) - view->top <= (2 * height) / 3 && view->firstFormField > 0) {
            --view->firstFormField;
            ++view->headerLines;
        }
    } else {
        int half = (height - 2) / 2;
        view->firstRow = static_cast<int16_t>(view->row < half ? 0 : view->row - half);
    }
}

int cursor_limit(const SheetView* view) {
    if (view->formMode) return view->sheet->sheetClass->formFieldCount;
    return row_limit(view->sheet);
}
