// The display hooks and their headless defaults.
#include "engine/model/display_hooks.h"

namespace {

void object_nothing(void*, Sheet*) {}
void sheet_nothing(Sheet*, void*) {}
void line_nothing(SheetView*, int) {}
void view_nothing(SheetView*) {}
void nothing() {}
void text_nothing(const TextBuffer*) {}
void result_nothing(int) {}

// The initializer is positional, in the field order of DisplayHooks: view_nothing serves markView
// and refreshView, and nothing serves repaint, paintStatusLine, beep and resetMarks.
constexpr DisplayHooks headless = {
    object_nothing, sheet_nothing, line_nothing, view_nothing, view_nothing, nothing,
    nothing,        text_nothing,  result_nothing, nothing,    nothing,
};

}  // namespace

DisplayHooks display_hooks = headless;

// Overwrites every installed hook with its default.
void display_hooks_reset() { display_hooks = headless; }
