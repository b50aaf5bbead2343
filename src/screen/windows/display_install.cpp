// The full-screen program's answers to the model's display hooks.
#include "screen/windows/display_install.h"

#include "engine/model/display_hooks.h"
#include "engine/model/field_accept.h"
#include "engine/system/break_flag.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"
#include "screen/windows/window.h"

namespace {

// Message number that is reported through report_out_of_memory instead of as an ordinary numbered
// message.
constexpr int MSG_OUT_OF_MEMORY = 61;

// Picks how an edit result is shown: 61 as out of memory, EDIT_MESSAGE_TEXT as the text in
// edit_error_text, any other nonzero number as a numbered message; 0 shows nothing.
void show_edit_error_on_screen(int result) {
    if (result == MSG_OUT_OF_MEMORY) {
        report_out_of_memory();
    } else if (result == EDIT_MESSAGE_TEXT) {
        show_error(edit_error_text);  // help_error_context stays 700 plus the code
    } else if (result != 0) {
        show_error_message(result);
    }
}

// Ends any range marking, with -1 meaning whole rows, and drops every pending redraw mark and the
// batch nesting.
void reset_marks() {
    mark_active = 0;
    mark_column = -1;
    reset_redraw_batch();
}

// Runs install_display_hooks during static initialization, so the hooks are set before main.
const bool installed_at_start = (install_display_hooks(), true);

}  // namespace

void install_display_hooks() {
    (void)installed_at_start;
    break_present_hook = present_screen_if_due;
    break_flush_hook = flush_keyboard;
    // C++ designated initializers must follow DisplayHooks's declaration order.
    display_hooks = DisplayHooks{
        .objectChanged = object_changed,
        .markViewsShowing = mark_views_showing,
        .markLine = mark_line,
        .markView = mark_view,
        .refreshView = refresh_view,
        .repaint = repaint,
        .paintStatusLine = paint_status_line,
        .showInfo = show_info_buffer,
        .showEditError = show_edit_error_on_screen,
        .beep = beep,
        .resetMarks = reset_marks,
    };
}
