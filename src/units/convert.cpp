// The unit conversion search and the derivation of a new row's factors.
#include "units/convert.h"

#include <cmath>

#include "core/format.h"
#include "sheets/sheet.h"

namespace {

// Applies one row to x, which is in `unit` (one end of the row).
bool apply_row(UnitRow* row, const NameEntry* unit, double& x) {
    double result;
    // In the row's forward direction the value is multiplied and then offset; the other end
    // inverts this. With multiplyBy 1.8 and addOffset 32, 100 becomes 212 and 212 goes back to
    // 100.
    if (unit == row->from) {
        result = x * row->multiplyBy + row->addOffset;
    } else {
        if (row->multiplyBy == 0.0) {  // -0.0 too: a division by zero
            // Every exit clears busy, which releases the mark that search or derive_unit_factors
            // put on the row.
            row->busy = 0;
            return false;
        }
        result = (x - row->addOffset) / row->multiplyBy;
    }
    row->busy = 0;
    if (!std::isfinite(result)) return false;
    x = result;
    return true;
}

bool joins(const UnitRow* row, const NameEntry* a, const NameEntry* b) {
    return (row->from == a && row->to == b) || (row->from == b && row->to == a);
}

// The search takes the first free row joining a and b directly. Otherwise it goes depth first
// through each free row touching b, marking that row busy so that no path reuses it, converts a to
// the row's other end recursively, and then applies the row. A failed branch unmarks its row; a
// failing apply_row ends the whole search.
bool search(double& x, const NameEntry* a, const NameEntry* b) {
    int last = sheet_recount(unit_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (row && !row->busy && joins(row, a, b)) return apply_row(row, a, x);
    }
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (!row || row->busy) continue;
        const NameEntry* other = row->to == b ? row->from : (row->from == b ? row->to : nullptr);
        if (!other) continue;
        row->busy = 1;
        double y = x;
        if (search(y, a, other)) {
            if (!apply_row(row, other, y)) return false;
            x = y;
            return true;
        }
        row->busy = 0;
    }
    return false;
}

}  // namespace

int convert_units(double* number, const NameEntry* from_unit, const NameEntry* to_unit) {
    // Missing or identical units need no conversion and count as success with the number
    // unchanged.
    if (!from_unit || !to_unit || from_unit == to_unit) return 1;
    if (!unit_sheet) return 0;
    double x = *number;
    if (!search(x, from_unit, to_unit)) return 0;
    *number = x;
    return 1;
}

void derive_unit_factors(UnitRow* row) {
    // Only a row still holding the identity factors gets derived factors.
    if (row->multiplyBy != 1.0 || row->addOffset != 0.0) return;
    // Marking the row busy keeps the search from converting through the very row being derived.
    row->busy = 1;
    double offset = 0.0;
    // The offset is the image of 0 and the factor is the image of 1 minus that offset. A path
    // computing 1.8x+32 gives offset 32, and one maps to 33.8, so the factor is 1.8. A failed
    // search leaves the identity.
    if (!convert_units(&offset, row->from, row->to)) offset = 0.0;
    double one = 1.0;
    double factor = convert_units(&one, row->from, row->to) ? one - offset : 1.0;
    row->busy = 0;
    row->addOffset = offset;
    row->multiplyBy = factor;
}
