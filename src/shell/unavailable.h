// Commands whose machinery is not in this build yet (print), and the two
// entries that start the field editor. A command not available yet tells
// the user plainly, as an error, that it is not available, and the key that
// dismisses it is carried out as usual.
#pragma once

// Shows "<name>: not available yet" as an error.
void command_unavailable(const char* name);

// A character typed on a field (still pending), and F5 / Ctrl-E.
void edit_field_with_key();
void edit_field_in_place();
