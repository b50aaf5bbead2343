// Repainting the whole screen: both windows, the key legend and the cell
// highlight. The views themselves are kept by sheets/views.cpp.
#include "platform/attributes.h"
#include "platform/screen.h"
#include "shell/status_line.h"
#include "sheets/window.h"

void repaint() {
    clear_screen();
    if (other_view) refresh_view(other_view);
    refresh_view(current_view);
    paint_key_legend();
    place_cell_highlight();
}
