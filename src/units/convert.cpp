// Conversion of a number between two units through the unit sheet's rows.
#include "core/format.h"

int convert_units(double* number, const NameEntry* from_unit, const NameEntry* to_unit) {
    (void)number;
    if (!from_unit || !to_unit || from_unit == to_unit) return 1;
    return 0;
}
