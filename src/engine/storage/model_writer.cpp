// Writing a model file: the header, one section per sheet, and the windows.
//
// Each row that holds an object becomes a record: "#" and its row number,
// then a field marker and a value line for every field that has something to
// say, in a fixed order. Numbers are written in full precision (up to 16
// significant digits) so that they read back as they were. The writer
// writes only what the reader takes back: a value line never holds a line
// end or the end-of-file byte (each becomes a blank), and a variable without
// a name is never written as a guess, which needs a name.
//
// The writer allocates nothing: its two lines are fixed buffers, so a model
// can be saved when memory is exhausted.
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/field_ops.h"
#include "engine/rules/graph.h"
#include "engine/storage/fixed_text.h"
#include "engine/storage/model_file.h"
#include "engine/storage/model_internal.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

namespace {

FixedText<MODEL_LINE_BYTES> line_store;   // markers, record, section and window lines
FixedText<MODEL_LINE_BYTES> value_store;  // value lines

struct Writer {
    FileHandle* file;
    TextBuffer* line;
    TextBuffer* value;
    LineWriter write;
    int ok;  // 0 once a line could not be written
};

// The whole text as a line, not stopped by a pending break.
int write_whole_line(FileHandle* file, const TextBuffer* line) {
    return file_write_line(file, line->data + line->cursor, line->length - line->cursor);
}

// Bytes that would end the line or the file on reading.
bool breaks_the_line(unsigned char c) { return c == '\n' || c == '\r' || c == 0x1A; }

void put_buffer(Writer& w, TextBuffer* b) {
    if (!w.ok) return;
    for (int i = 0; i < b->length; ++i)
        if (breaks_the_line(b->data[i])) b->data[i] = ' ';
    b->cursor = 0;
    if (!w.write(w.file, b)) w.ok = 0;
}

void put(Writer& w) { put_buffer(w, w.line); }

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
    put_buffer(w, w.value);
}

void append_full_number(TextBuffer* b, double number) { format_number_free(number, b, -1, 1); }

// The status letter by value type: an input (also one that took part in an
// inconsistent rule) stays an input, a guess a guess, every computed kind an
// output, and the rest is blank. Only a named variable can be a guess (the
// reader refuses "g" without a name): an unnamed one keeps its value as an
// input.
char status_letter(int type, bool named) {
    switch (type) {
    case VALUE_CONSTANT:
    case VALUE_INPUT:
    case VALUE_OVERDEFINED_INPUT: return 'i';
    case VALUE_GUESS: return named ? 'g' : 'i';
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
    bool named = v->name != nullptr;
    put_field(w, 's', true, [value, named](TextBuffer* b) { text_append_char(b, status_letter(value->type, named)); });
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

int write_model_lines(FileHandle* file, int kind, LineWriter write) {
    Writer w{file, line_store.buffer(), value_store.buffer(), write, 1};
    int16_t saved_precision = full_precision;
    full_precision = 1;
    put_text(w, "QV!2");
    switch (kind) {
    case SAVE_WHOLE_MODEL:
        write_section(w, variable_sheet, false);
        write_section(w, unit_sheet, false);
        write_section(w, rule_sheet, false);
        if (w.ok && !write_window_lines(file, w.line, write)) w.ok = 0;
        break;
    case SAVE_VARIABLES: write_section(w, variable_sheet, true); break;
    case SAVE_UNITS: write_section(w, unit_sheet, false); break;
    default: break;
    }
    full_precision = saved_precision;
    return w.ok;
}

}  // namespace

int write_model(FileHandle* file, int kind) { return write_model_lines(file, kind, text_write_line); }

namespace {

int write_model_file_with(const char* path, int kind, int access) {
    static FileHandle file;  // outside the heap, so that no allocation is needed
    file.handle = -1;
    file.kind = FileKind::Closed;
    file.replacing = REPLACE_NONE;
    file.directory = -1;
    if (!file_open_host(&file, access, path)) return file.error ? file.error : FILE_ERR_SOFTWARE;
    if (!write_model_lines(&file, kind, write_whole_line)) {
        int error = file.error;
        file_discard(&file);
        return error ? error : FILE_ERR_SOFTWARE;
    }
    if (!file_close(&file)) return file.error ? file.error : FILE_ERR_SOFTWARE;
    return 0;
}

}  // namespace

int write_model_file(const char* path, int kind) { return write_model_file_with(path, kind, ACCESS_CREATE_TRUNCATE); }

int write_new_model_file(const char* path) { return write_model_file_with(path, SAVE_WHOLE_MODEL, ACCESS_CREATE_NEW); }
