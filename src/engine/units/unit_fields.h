// The unit sheet's field accepts and its change propagation.
#pragma once

#include "engine/core/text.h"

struct Sheet;

int accept_unit_from(TextBuffer* text, void* row);
int accept_unit_to(TextBuffer* text, void* row);
int accept_unit_multiply(TextBuffer* text, void* row);
int accept_unit_offset(TextBuffer* text, void* row);

// After a unit row changed: redraws the row, and everything showing a unit
// reachable from it through the unit rows (variables with such a display or
// calculation unit, and their subsheets).
void unit_row_changed(Sheet* sheet, void* object);
