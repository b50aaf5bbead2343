// What the variable sheet and the variable subsheet show of a variable.
//
// Values are kept in the calculation unit and drawn in the display unit; a
// value that cannot be converted is drawn unconverted with "?" in front. The
// Status column shows " Guess", "> Error" or "> Overdefined", of which the
// two-character column keeps " G" or " >".
#include "engine/core/format.h"
#include "engine/core/messages.h"
#include "engine/core/variable.h"
#include "engine/model/field_ops.h"
#include "engine/model/field_text.h"

namespace {

Variable* as_variable(void* row) { return static_cast<Variable*>(row); }

// The status word of a value type (message numbers 94, 95, 97), 0 for none.
int status_message(int type) {
    switch (type) {
        case VALUE_GUESS: return 97;  // "Guess"
        case VALUE_ERROR:
        case VALUE_FAILED: return 95;  // "> Error"
        case VALUE_OVERDEFINED:
        case VALUE_OVERDEFINED_INPUT: return 94;  // "> Overdefined"
        default: return 0;
    }
}

void draw_value(const Variable* v, TextBuffer* text, int width) {
    int start = text->length;
    // format_value receives both units and converts from the calculation unit to the display unit.
    // fit_field then fits the text from start to width.
    format_value(v->value, value_format(), v->calculationUnit, v->displayUnit, text, width);
    fit_field(text, start, width);
}

const char* const variable_column_titles[] = {"Status", "Input", "Name", "Output", "Unit", "Comment"};
const char* const subsheet_form_titles[] = {"Status:",       "First Guess:",      "Input Value:", "Output Value:",
                                            "Display Unit:", "Calculation Unit:", "Comment:"};

}  // namespace

void append_field_title(const char* const* titles, int count, int index, TextBuffer* text) {
    // An index out of range appends nothing, so that column's title stays blank.
    if (index >= 0 && index < count) text_append(text, titles[index]);
}

void draw_variable_status(void* row, TextBuffer* text, int width) {
    int start = text->length;
    // The leading blank comes before any status word, so the word starts one character into the
    // cell.
    text_append_char(text, ' ');
    if (int message = status_message(as_variable(row)->value->type)) append_message(text, message);
    fit_field(text, start, width);
}

void draw_variable_input(void* row, TextBuffer* text, int width) {
    Variable* v = as_variable(row);
    int type = v->value->type;
    // Only input, guess and overdefined input values are drawn here. The output column draws
    // computed, error and overdefined values, so no type appears in both, and any other type
    // leaves both blank. fit_field still runs on the empty text.
    if (type == VALUE_INPUT || type == VALUE_GUESS || type == VALUE_OVERDEFINED_INPUT)
        draw_value(v, text, width);
    else
        fit_field(text, text->length, width);
}

void draw_variable_output(void* row, TextBuffer* text, int width) {
    Variable* v = as_variable(row);
    int type = v->value->type;
    if (type == VALUE_COMPUTED || type == VALUE_ERROR || type == VALUE_OVERDEFINED)
        draw_value(v, text, width);
    else
        fit_field(text, text->length, width);
}

void draw_variable_name(void* row, TextBuffer* text, int width) { draw_name(as_variable(row)->name, text, width); }

void draw_variable_unit(void* row, TextBuffer* text, int width) {
    Variable* v = as_variable(row);
    int start = text->length;
    // A "?" before the display unit means there is no calculation unit; a "?" after the
    // calculation unit means there is no display unit. With neither unit the cell is blank.
    if (v->displayUnit) {
        if (!v->calculationUnit) text_append_char(text, '?');
        append_name(v->displayUnit, text, 0);
    } else if (v->calculationUnit) {
        append_name(v->calculationUnit, text, 0);
        text_append_char(text, '?');
    }
    fit_field(text, start, width);
}

void draw_variable_comment(void* row, TextBuffer* text, int width) {
    draw_buffer(as_variable(row)->comment, text, width);
}

void draw_first_guess(void* row, TextBuffer* text, int width) {
    Variable* v = as_variable(row);
    int start = text->length;
    // The stored guess is in the calculation unit and is drawn in the display unit. The field is
    // blank when there is no guess.
    if (v->firstGuess)
        format_value_in_units(*v->firstGuess, value_format(), v->calculationUnit, v->displayUnit, text, width);
    fit_field(text, start, width);
}

void draw_display_unit(void* row, TextBuffer* text, int width) { draw_name(as_variable(row)->displayUnit, text, width); }

void draw_calculation_unit(void* row, TextBuffer* text, int width) {
    draw_name(as_variable(row)->calculationUnit, text, width);
}

// compose_header_line asks for isFormField 0 and compose_form_line for 1, so each sheet answers
// only the kind of field it has. The counts 6 and 7 match the title tables.
void variable_sheet_field_title(int isFormField, int index, TextBuffer* text) {
    if (!isFormField) append_field_title(variable_column_titles, 6, index, text);
}

void subsheet_field_title(int isFormField, int index, TextBuffer* text) {
    if (isFormField) append_field_title(subsheet_form_titles, 7, index, text);
}

void subsheet_draw_title(Sheet* sheet, TextBuffer* text) {
    text_append(text, "VARIABLE: ");
    auto* v = static_cast<Variable*>(sheet->subject);
    // With no subject, or an unnamed variable, the title ends after "VARIABLE: ". Otherwise a
    // blank follows the name, before compose_title_line pads with the line character.
    if (v && v->name) {
        append_name(v->name, text, 0);
        text_append_char(text, ' ');
    }
}
