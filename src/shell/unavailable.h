// The two entries of the main loop that start the field editor.
#pragma once

// A character typed on a field (still pending), and F5 / Ctrl-E.
void edit_field_with_key();
void edit_field_in_place();
