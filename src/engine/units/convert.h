// Conversion of numbers between units through the unit sheet.
//
// A unit row says that x in its `from` unit equals x * multiplyBy + addOffset
// in its `to` unit; the same row serves the other direction. A conversion
// from A to B uses a direct row when there is one, otherwise a chain found
// depth first in row order that enters each unit at most once, so its cost
// grows with the rows and cycles do not loop. Rows marked busy are skipped.
#pragma once

#include "engine/core/names.h"

struct UnitRow;

// Converts *number from unit A to unit B. Succeeds unchanged when either
// unit is null or both are the same name. On failure (no conversion, or a
// step that divides by zero or overflows) returns 0 and leaves *number as it
// was. Declared also in core/format.h for the formatter.
int convert_units(double* number, const NameEntry* from_unit, const NameEntry* to_unit);

// After From or To of a new row is accepted (not while loading): when the
// row's factors are still exactly 1 and 0, derives them through the other
// rows; a conversion that fails leaves the defaults.
void derive_unit_factors(UnitRow* row);
