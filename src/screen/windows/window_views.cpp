// Repainting the whole screen: both windows, the key legend and the cell
// highlight. The views themselves are kept by sheets/views.cpp.
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

void repaint() {
    clear_screen();
    if (other_view) refresh_view(other_view);
    refresh_view(current_view);
    paint_key_legend();
    place_cell_highlight();
}
