// Windows: the sheet area of the screen and the cursor in it.
//
// Screen lines 2 to 23 show one window, or two windows one above the other
// (tops 2 and 13, eleven lines each). Each window shows one sheet through a
// SheetView; a window's views form a stack while variable subsheets are
// entered over its base view. A window draws a title line, form fields in
// form mode, a column header line and rows, keeps the field cursor on screen
// by scrolling, and moves it on the cursor keys. Changes to row objects are
// drawn through a deferred redraw batch (object_changed in sheets/sheet.h).
//
// Keys of the main loop and the functions that carry them out:
//   cursor keys (Left, Right, Up, Down, Home, End, PgUp, PgDn, Tab, Shift-Tab)
//                  move_cursor(key code); returns 0 for keys it does not take
//   ";"            switch_window()
//   "=" + letter   sheet_command(letter) after the sheet menu
//   ">"            enter_subsheet(); a message number to show, or 0
//   "<"            leave_subsheet()
//   "/" W + letter window_command(letter); a message number to show, or 0
//   F6             window_command('1')
//   F7             jump_command() (windows/jump.h): go to a row or a name
//   Ctrl-L         repaint()
//   each loop      place_cell_highlight()
// A returned 61 is reported with report_out_of_memory, any other number with
// show_error_message.
#pragma once

#include <cstdint>

#include "engine/model/sheet.h"
#include "engine/model/sheet_lines.h"
#include "engine/model/views.h"



// Range marking state (the block commands set it; the display shows the block).
extern int16_t mark_active;           // 1 while a marked block is shown
extern int32_t mark_start_row;        // the row (or form field) where marking began
extern int16_t mark_start_form_mode;  // the form mode when marking began
extern int16_t mark_column;           // the marked column, -1 when whole rows are marked

// ---- Layout and drawing -------------------------------------------------------

// Lays out if the cursor is off screen, then draws every line of the view.
void refresh_view(SheetView* view);
// Draws one line of the view (0 is the title line).
void draw_line(SheetView* view, int line);
// Draws the row lines only.
void draw_rows(SheetView* view);
// Clears the screen, refreshes the other and the current view, redraws the key
// legend and places the cursor (Ctrl-L).
void repaint();
// Puts the highlight bar on the current field of the current view (not while a
// range is being marked).
void place_cell_highlight();
// Sets the platform highlight span to the view's field cursor without showing it.
void set_field_highlight(const SheetView* view);
// The first screen column and the width of the view's field cursor.
int cursor_column_start(const SheetView* view);
int cursor_width(const SheetView* view);

// ---- Cursor keys --------------------------------------------------------------

// Moves the current view's cursor on Up, Down, Left, Right, Home, End, PgUp,
// PgDn, Tab and Shift-Tab (KEY_ codes) and keeps it on screen; beeps at the
// edges. Returns 1 when the key was taken, 0 for any other key.
int move_cursor(int key);
// The same on any view (the disk index and range marking use it).
int move_view_cursor(SheetView* view, int key);
// Puts the view's cursor on the row (a form field in form mode; the caller
// keeps it within the sheet) and keeps it on screen as Home and End do: a
// row next to the window scrolls it by one line, any other row off screen
// lays the window out afresh around it.
void move_view_to_row(SheetView* view, int row);

// ---- Deferred redraw ----------------------------------------------------------

// Marks the line of `row` (a row index, or a form field in form mode) of the view
// for redraw, when it is on screen; the whole view for mark_view.
void mark_line(SheetView* view, int row);
void mark_view(SheetView* view);
// For both windows (the other first): draws the row lines of a view showing
// the sheet; every line of a view whose sheet has the class.
void redraw_views_showing(Sheet* sheet);
void redraw_views_of_class(SheetClass* sheetClass);
// Forgets every mark and the batch nesting (start-up).
void reset_redraw_batch();
