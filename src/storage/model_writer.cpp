// Writing a model file: the header, one section per sheet, and the windows.
//
// Each row that holds an object becomes a record: "#" and its row number,
// then a field marker and a value line for every field that has something to
// say, in a fixed order. Numbers are written in full precision (up to 16
// significant digits) so that they read back as they were.
#include <cmath>

#include "core/format.h"
#include "core/value.h"
#include "core/variable.h"
#include "platform/files.h"
#include "platform/text_files.h"
#include "rules/graph.h"
#include "sheets/field_ops.h"
#include "storage/model_file.h"
#include "storage/model_internal.h"

namespace {

struct Writer {
    FileHandle* file;
    TextBuffer* line;   // markers, record and section lines
    TextBuffer* value;  // value lines
    int ok;  // 0 once a line could not be written
};

void put(Writer& w) {
    if (!w.ok) return;
    w.line->cursor = 0;
    if (!text_write_line(w.file, w.line)) w.ok = 0;
}

void put_text(Writer& w, const char* text) {
    text_set(w.line, text);
    put(w);
}

// A field marker and its value line. The value is built by `fill` into the
// value buffer; unless `always`, an empty value writes nothing.
template <class Fill>
void put_field(Writer& w, char letter, bool always, Fill fill) {
    if (!w.ok) return;
    text_clear(w.value);
    fill(w.value);
    if (w.value->length == 0 && !always) return;
    text_clear(w.line);
    text_append_char(w.line, ':');
    text_append_char(w.line, letter);
    put(w);
    if (!w.ok) return;
    w.value->cursor = 0;
    if (!text_write_line(w.file, w.value)) w.ok = 0;
}

void append_full_number(TextBuffer* b, double number) { format_number_free(number, b, -1, 1); }

// The status letter by value type: an input (also one that took part in an
// inconsistent rule) stays an input, a guess a guess, every computed kind an
// output, and the rest is blank.
char status_letter(int type) {
    switch (type) {
    case VALUE_CONSTANT:
    case VALUE_INPUT:
    case VALUE_OVERDEFINED_INPUT: return 'i';
    case VALUE_GUESS: return 'g';
    case VALUE_COMPUTED:
    case VALUE_RESIDUAL:
    case VALUE_ERROR:
    case VALUE_OVERDEFINED: return 'o';
    default: return 'b';
    }
}

void write_variable(Writer& w, Variable* v) {
    put_field(w, 'n', true, [v](TextBuffer* b) { draw_variable_name(v, b, -1); });
    Value* value = v->value;
    if (value_known(value) && (number_is_symbolic(value->number) || std::isfinite(value->number)))
        put_field(w, 'v', false, [value](TextBuffer* b) { format_value_plain(value, &full_format, b, -1); });
    put_field(w, 's', true, [value](TextBuffer* b) { text_append_char(b, status_letter(value->type)); });
    put_field(w, 'u', false, [v](TextBuffer* b) { draw_calculation_unit(v, b, -1); });
    put_field(w, 'd', false, [v](TextBuffer* b) { draw_display_unit(v, b, -1); });
    put_field(w, 'c', false, [v](TextBuffer* b) { draw_variable_comment(v, b, -1); });
    if (v->firstGuess) put_field(w, 'f', false, [v](TextBuffer* b) { append_full_number(b, *v->firstGuess); });
}

void write_unit(Writer& w, UnitRow* u) {
    put_field(w, 'f', false, [u](TextBuffer* b) { draw_unit_from(u, b, -1); });
    put_field(w, 't', false, [u](TextBuffer* b) { draw_unit_to(u, b, -1); });
    if (u->multiplyBy != 1.0) put_field(w, 'm', false, [u](TextBuffer* b) { append_full_number(b, u->multiplyBy); });
    if (u->addOffset != 0.0) put_field(w, 'a', false, [u](TextBuffer* b) { append_full_number(b, u->addOffset); });
}

void write_rule(Writer& w, RuleRow* r) {
    put_field(w, 'r', false, [r](TextBuffer* b) { draw_rule_text(r, b, -1); });
    if (r->status == RULE_COMMENT) put_field(w, 's', false, [](TextBuffer* b) { text_append_char(b, 'C'); });
}

void write_section(Writer& w, Sheet* sheet, bool named_only) {
    text_clear(w.line);
    text_append_char(w.line, '=');
    text_append_char(w.line, sheet->letter);
    put(w);
    int last = sheet_recount(sheet);
    for (int index = 0; index <= last && w.ok; ++index) {
        void* object = sheet_get_row(sheet, index);
        if (!object) continue;
        if (named_only && !static_cast<Variable*>(object)->name) continue;
        text_clear(w.line);
        text_append_char(w.line, '#');
        text_append_int(w.line, index + 1);
        put(w);
        if (sheet == variable_sheet)
            write_variable(w, static_cast<Variable*>(object));
        else if (sheet == unit_sheet)
            write_unit(w, static_cast<UnitRow*>(object));
        else if (sheet == rule_sheet)
            write_rule(w, static_cast<RuleRow*>(object));
    }
}

}  // namespace

int write_model(FileHandle* file, int kind) {
    TextBuffer* line = text_create(MODEL_LINE_BYTES);
    TextBuffer* value = text_create(MODEL_LINE_BYTES);
    if (!line || !value) {
        text_free(line);
        text_free(value);
        return -1;
    }
    Writer w{file, line, value, 1};
    int16_t saved_precision = full_precision;
    full_precision = 1;
    put_text(w, "QV!2");
    switch (kind) {
    case SAVE_WHOLE_MODEL:
        write_section(w, variable_sheet, false);
        write_section(w, unit_sheet, false);
        write_section(w, rule_sheet, false);
        if (w.ok && !write_window_lines(file, line)) w.ok = 0;
        break;
    case SAVE_VARIABLES: write_section(w, variable_sheet, true); break;
    case SAVE_UNITS: write_section(w, unit_sheet, false); break;
    default: break;
    }
    full_precision = saved_precision;
    text_free(line);
    text_free(value);
    return w.ok;
}
