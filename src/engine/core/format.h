// Number formatting: fitting a double into a field of a given width.
//
// Shows as many significant digits as the width allows (up to 16, or the
// format's cap), chooses between plain decimal notation and an exponent form
// by a fixed rule, rounds correctly at whatever length it settles on, and
// fills the field with ">" when nothing fits. Values are formatted on top:
// symbolic values as an apostrophe and the name, numbers optionally converted
// to a display unit first.
#pragma once

#include <cstdint>

#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/value.h"

struct NumberFormat {
    int16_t max_digits;  // -1: no cap
    int16_t left_align;  // 1: blanks after the text; 0: blanks before
};

extern NumberFormat sheet_format;  // {15, 1}: the variable sheet's value fields
extern NumberFormat full_format;   // {-1, 1}: status line, copies, examine, unit sheet
// While 1, the variable sheet's value fields draw with full_format.
extern int16_t full_precision;

// Appends exactly `width` characters to the buffer (a negative width is cut
// to the room left): the number aligned per the format, or ">" repeated.
void format_number(TextBuffer* b, int width, const NumberFormat* format, double number);

// Appends a Value (nothing when absent). A negative width means up to the
// room left, but at most width + 1000 characters. Trailing blanks are trimmed.
void format_value(const Value* value, const NumberFormat* format, const NameEntry* from_unit,
                  const NameEntry* to_unit, TextBuffer* b, int width);
void format_value_in_units(double number, const NumberFormat* format, const NameEntry* from_unit,
                           const NameEntry* to_unit, TextBuffer* b, int width);
void format_value_plain(const Value* value, const NumberFormat* format, TextBuffer* b, int width);
void format_number_free(double number, TextBuffer* b, int width, int align);

// Converts work_value in place between units when it holds a known finite
// number; unchanged when no conversion exists.
void convert_work_value(const NameEntry* from_unit, const NameEntry* to_unit);

// Unit conversion used by the formatter; returns 1 and the converted number,
// or 0 when the units cannot be converted. Provided by the unit subsystem.
int convert_units(double* number, const NameEntry* from_unit, const NameEntry* to_unit);
