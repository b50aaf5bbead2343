// Views: which sheet each window shows and where its cursor stands.
//
// The screen's sheet area (lines 2 to 23) holds one window, or two windows
// one above the other (tops 2 and 13, eleven lines each). Each window shows
// one sheet through a SheetView; a window's views form a stack while
// variable subsheets are entered over its base view. The model file stores
// the views, and loading replays them, so they belong to the model; drawing
// them is the windows' business (sheets/window.h).
#pragma once

#include "engine/model/sheet.h"

constexpr int SHEET_AREA_TOP = 2;
constexpr int SHEET_AREA_HEIGHT = 22;
constexpr int LOWER_WINDOW_TOP = 13;
constexpr int HALF_WINDOW_HEIGHT = 11;

// Recomputes firstFormField, headerLines and firstRow so the cursor is on screen.
void lay_out(SheetView* view);
// 1 when the view's cursor is on screen.
int cursor_on_screen(const SheetView* view);
// The screen line of the view's cursor.
int cursor_screen_line(const SheetView* view);
// The number of rows the view's cursor can reach: 16 on the rule sheet, 32
// elsewhere, the number of form fields in form mode.
int cursor_limit(const SheetView* view);

// ---- Views --------------------------------------------------------------------

// A new base view (nothing attached); null when memory is short.
SheetView* make_view(int top, int height);
// Stores the view's cursor into its lettered sheet's class, takes the new sheet
// and the cursor its class remembers (by the view's top), and lays out.
void attach_view(SheetView* view, Sheet* sheet);
// Sets top and height on the view and every view below it.
void set_view_geometry(SheetView* view, int top, int height);
// Pushes a copy of the current view over it; returns 0 or 61.
int push_view();
// Pops the current view (freeing its subsheet unless the view below shows the
// same sheet). Does nothing on a base view.
void pop_view();
// Pushes the spare view as a copy of the current one (range marking, loading)
// and pops it again.
void push_spare_view();
void pop_spare_view();
// Closes the other window: stores its cursor, frees its views and subsheets.
void close_other_window();
// Pops every subsheet view of the current window.
void pop_to_base_view();

// ---- Window and sheet commands ---------------------------------------------------

// "1": back to one window (beep with one window). "V", "R", "U" (any case):
// two windows, the new current one showing that sheet. Returns 0 or 61.
int window_command(int character);
// Shows the lettered sheet in the current window (subsheet views popped).
void sheet_command(int letter);
// ";": the current and the other window change places (beep with one window).
void switch_window();
// ">": enters the subsheet of the cursor row; returns 0, 57 or 61.
int enter_subsheet();
// "<": leaves the subsheet (beep on a base view).
void leave_subsheet();
