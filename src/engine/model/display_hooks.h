// Hooks through which the model reaches the screen.
//
// The sheets, the accept pipeline, the model reader and the solve command
// never draw: they say what changed (a row object, a view, the whole
// screen), or what went wrong, through these function pointers. The
// defaults do nothing, so the engine runs headless; the full-screen program
// installs its windows, message line and status line at start
// (install_display_hooks in sheets/display_install.h) and batch mode puts
// the defaults back.
#pragma once

#include "engine/core/text.h"

struct Sheet;
struct SheetView;

struct DisplayHooks {
    // A row object of the sheet changed (object_changed).
    void (*objectChanged)(void* object, Sheet* sheet);
    // The lines showing the object in both windows need redrawing.
    void (*markViewsShowing)(Sheet* sheet, void* object);
    // The line of a row (or form field) of the view, or the whole view,
    // needs redrawing.
    void (*markLine)(SheetView* view, int row);
    void (*markView)(SheetView* view);
    // Lays out and draws every line of the view.
    void (*refreshView)(SheetView* view);
    // Clears and redraws the whole screen.
    void (*repaint)();
    // Paints the status line.
    void (*paintStatusLine)();
    // Shows an information text on the message line.
    void (*showInfo)(const TextBuffer* text);
    // Shows a result of the accept pipeline (a message number or
    // EDIT_MESSAGE_TEXT) as an error.
    void (*showEditError)(int result);
    // Refuses a key or reports a failed solve audibly.
    void (*beep)();
    // Forgets every mark: no range is marked and nothing waits to be redrawn
    // (start-up).
    void (*resetMarks)();
};

extern DisplayHooks display_hooks;

// Puts the headless defaults back.
void display_hooks_reset();
