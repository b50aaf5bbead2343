// Typing into the unit sheet, and redrawing what a changed row affects.
#include "engine/units/unit_fields.h"

#include "engine/core/value.h"
#include "engine/model/display_hooks.h"
#include "engine/model/field_accept.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/units/convert.h"

namespace {

// Stores the name the field's parse left in parsed_name into the chosen end of the row. Outside a
// load, derive_unit_factors then fills factors still at 1 and 0 from the other rows. Always
// accepts (returns 0).
int accept_end(TextBuffer* /*text*/, UnitRow* row, NameEntry** end) {
    *end = parsed_name;
    if (!model_loading) derive_unit_factors(row);
    return 0;
}

// Marks everything showing the unit, then walks on through the idle rows
// that have the unit at one end.
void mark_unit_graph(const NameEntry* unit) {
    display_hooks.markViewsShowing(nullptr, const_cast<NameEntry*>(unit));
    int last = sheet_recount(unit_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* r = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (!r || r->busy) continue;
        const NameEntry* other = r->from == unit ? r->to : (r->to == unit ? r->from : nullptr);
        // Rows that do not touch the unit stay idle, so another branch of the walk may still reach
        // them.
        if (r->from != unit && r->to != unit) continue;
        // The row is made busy before the recursion, so the walk never comes back through it. A
        // cycle such as m to km and km to m therefore ends.
        r->busy = 1;
        if (other) mark_unit_graph(other);
    }
}

}  // namespace

int accept_unit_from(TextBuffer* text, void* row) {
    auto* r = static_cast<UnitRow*>(row);
    return accept_end(text, r, &r->from);
}

int accept_unit_to(TextBuffer* text, void* row) {
    auto* r = static_cast<UnitRow*>(row);
    return accept_end(text, r, &r->to);
}

int accept_unit_multiply(TextBuffer* /*text*/, void* row) {
    static_cast<UnitRow*>(row)->multiplyBy = empty_text ? 1.0 : work_value->number;
    return 0;
}

int accept_unit_offset(TextBuffer* /*text*/, void* row) {
    static_cast<UnitRow*>(row)->addOffset = empty_text ? 0.0 : work_value->number;
    return 0;
}

void unit_row_changed(Sheet* sheet, void* object) {
    auto* r = static_cast<UnitRow*>(object);
    display_hooks.markViewsShowing(sheet, object);
    // The changed row is made busy first, so the walk does not step along it.
    r->busy = 1;
    const NameEntry* start = r->from ? r->from : r->to;
    if (start) mark_unit_graph(start);
    // Busy is cleared on every row afterwards, as conversions skip busy rows.
    int last = sheet_recount(unit_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* u = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (u) u->busy = 0;
    }
}
