// Unit conversions as rows of the unit sheet.
//
// A row says that x in its From unit is x times Multiply By plus Add Offset in
// its To unit. A factor of exactly 1 and an offset of exactly 0 are the
// defaults and show as empty cells; other numbers show in full precision.
#include "engine/core/format.h"
#include "engine/model/field_ops.h"
#include "engine/model/field_text.h"
#include "engine/system/memory.h"

namespace {

UnitRow* as_unit(void* row) { return static_cast<UnitRow*>(row); }

void draw_factor(double number, double shown_empty, TextBuffer* text, int width) {
    int start = text->length;
    if (number != shown_empty) format_number_free(number, text, width < 0 ? -1 : width, 1);
    fit_field(text, start, width);
}

const char* const unit_column_titles[] = {"From", "To", "Multiply By", "Add Offset"};

}  // namespace

void* unit_create_row() {
    auto* row = alloc_record<UnitRow>();
    if (row) row->multiplyBy = 1.0;
    return row;
}

void unit_free_row(void* row) { release(row); }

void draw_unit_from(void* row, TextBuffer* text, int width) { draw_name(as_unit(row)->from, text, width); }

void draw_unit_to(void* row, TextBuffer* text, int width) { draw_name(as_unit(row)->to, text, width); }

void draw_unit_multiply(void* row, TextBuffer* text, int width) {
    draw_factor(as_unit(row)->multiplyBy, 1.0, text, width);
}

void draw_unit_offset(void* row, TextBuffer* text, int width) { draw_factor(as_unit(row)->addOffset, 0.0, text, width); }

void unit_sheet_field_title(int isFormField, int index, TextBuffer* text) {
    if (!isFormField) append_field_title(unit_column_titles, 4, index, text);
}
