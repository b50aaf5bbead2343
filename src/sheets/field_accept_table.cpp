// Joins the accept operations to the fields of each kind of sheet, by the
// fields' letters.
#include "sheets/field_accept_table.h"

#include "sheets/field_accepts.h"
#include "sheets/sheet.h"
#include "units/unit_fields.h"

namespace {

// Pairs a field letter with the accept operation given to every field carrying that letter; a
// letter counts only within its own table, so 'u' is the variable unit on the variable sheet but
// the calculation unit on subsheets.
struct AcceptEntry {
    unsigned char letter;
    FieldAccept accept;
};

// Tests every field against every entry and copies the accept of each match, so a field that no
// entry names keeps whatever accept it already had.
void join(FieldDescriptor* fields, int count, const AcceptEntry* entries, int entry_count) {
    for (int i = 0; i < count; ++i)
        for (int e = 0; e < entry_count; ++e)
            if (fields[i].letter == entries[e].letter) fields[i].accept = entries[e].accept;
}

// Takes the table's length from the array type, so a table and its count cannot disagree.
template <int N>
void join(FieldDescriptor* fields, int count, const AcceptEntry (&entries)[N]) {
    join(fields, count, entries, N);
}

const AcceptEntry variable_accepts[] = {
    {'s', accept_variable_status}, {'i', accept_variable_input}, {'n', accept_variable_name},
    {'u', accept_variable_unit},   {'c', accept_variable_comment},
};
const AcceptEntry rule_accepts[] = {{'s', accept_rule_status}, {'r', accept_rule_text}};
const AcceptEntry unit_accepts[] = {
    {'f', accept_unit_from}, {'t', accept_unit_to}, {'m', accept_unit_multiply}, {'a', accept_unit_offset},
};
const AcceptEntry subsheet_accepts[] = {
    {'s', accept_variable_status}, {'f', accept_first_guess},      {'i', accept_variable_input},
    {'d', accept_display_unit},    {'u', accept_calculation_unit}, {'c', accept_variable_comment},
};

}  // namespace

// Variable, rule and unit sheets join through their columns, the subsheet through its form fields
// and only when subsheet_class is set.
void install_field_accepts() {
    join(variable_sheet_class.columns, variable_sheet_class.columnCount, variable_accepts);
    join(rule_sheet_class.columns, rule_sheet_class.columnCount, rule_accepts);
    join(unit_sheet_class.columns, unit_sheet_class.columnCount, unit_accepts);
    unit_sheet_class.rowChanged = unit_row_changed;
    if (subsheet_class) join(subsheet_class->formFields, subsheet_class->formFieldCount, subsheet_accepts);
}
