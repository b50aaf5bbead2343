// Reading a model file into the model in memory.
//
// After the header the reader looks for sheet sections. Within a section
// each row record names its row; a sheet that had no rows before takes the
// records in the rows the file gives, a sheet that had rows takes them after
// its last one (a named variable already listed takes its record in its own
// row). Field values go through the same validation and accept operations as
// typed text, in a temporary view whose cursor stands on the record's row,
// so the user's cursor is untouched. The window lines come last.
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/display_hooks.h"
#include "engine/model/field_accept.h"
#include "engine/model/model_limits.h"
#include "engine/model/model_state.h"
#include "engine/model/views.h"
#include "engine/rules/parser.h"
#include "engine/storage/model_file.h"
#include "engine/storage/model_internal.h"
#include "engine/system/break_flag.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

Sheet* load_stopped_sheet = nullptr;

namespace {

constexpr int EDIT_ERROR_BYTES = 80;

// The header: "QV!2" or "QV!1", and nothing after it but blanks.
bool is_header(TextBuffer* line) {
    if (line->length < 4) return false;
    const unsigned char* d = line->data;
    if (d[0] != 'Q' || d[1] != 'V' || d[2] != '!' || (d[3] != '2' && d[3] != '1')) return false;
    return all_blank(d + 4, d + line->length);
}

// A marker line (":n") with nothing after it but blanks.
bool is_marker(ModelReader* reader, int letter) {
    TextBuffer* line = reader->line;
    return line->length >= 2 && line->data[0] == ':' && line->data[1] == letter &&
           all_blank(line->data + 2, line->data + line->length);
}

bool ends_record(int first) { return first == '#' || first == '=' || first == '%'; }

void show_section_progress(const TextBuffer* progress, Sheet* sheet) {
    text_clear(message_text);
    if (progress) text_append_buffer(message_text, progress, -1);
    text_append(message_text, ": ");
    text_append(message_text, sheet->sheetClass->title);
    display_hooks.showInfo(message_text);
}

// Skips the field pairs of a record that has no row.
void skip_record(ModelReader* reader) {
    while (reader_next(reader)) {
        int first = line_first(reader);
        if (ends_record(first)) {
            reader_hold(reader);
            return;
        }
        if (first == ':' && !reader_next(reader)) return;
    }
}

// The row a merged record goes to: after the last used row, or, on the
// variable sheet, the row of the variable its name line names. A named
// variable not yet listed is returned in `placed`.
int merged_row(ModelReader* reader, Sheet* sheet, Variable** placed) {
    int index = sheet_recount(sheet) + 1;
    if (sheet != variable_sheet || !reader_next(reader)) return index;
    if (!is_marker(reader, 'n')) {
        // Not a name: the line is kept for the record's fields.
        reader_hold(reader);
        return index;
    }
    if (!reader_next(reader)) return index;
    TextBuffer* name = reader->line;
    text_trim_left(name);
    name->cursor = 0;
    text_trim_right(name);
    if (name->length == 0) return index;
    // A name that is no valid name leaves the record unnamed, as when typed.
    int valid = is_valid_name(name);
    name->cursor = 0;
    if (!valid) return index;
    Variable* variable = variable_lookup(name);
    if (!variable) {
        reader->outcome = LOAD_INCOMPLETE;
        return index;
    }
    int listed = sheet_index_of(sheet, variable);
    if (listed >= 0) return listed;
    *placed = variable;
    return index;
}

// Makes sure the row holds an object; LOAD_COMPLETE or why not.
int prepare_row(Sheet* sheet, int index, Variable* placed) {
    if (index >= row_limit(sheet)) return LOAD_INCOMPLETE;
    if (placed) return sheet_set_row(sheet, placed, index) ? LOAD_COMPLETE : LOAD_INCOMPLETE;
    if (sheet_get_row(sheet, index)) return LOAD_COMPLETE;
    SheetClass* sheetClass = sheet->sheetClass;
    void* object = sheetClass->createRow ? sheetClass->createRow() : nullptr;
    if (!object) return LOAD_OUT_OF_MEMORY;
    if (!sheet_set_row(sheet, object, index)) {
        if (sheetClass->freeRow) sheetClass->freeRow(object);
        return LOAD_OUT_OF_MEMORY;
    }
    return LOAD_COMPLETE;
}

// The field pairs of one record, into the row at `index`.
void read_record_fields(ModelReader* reader, Sheet* sheet, int index) {
    SheetClass* sheetClass = sheet->sheetClass;
    while (reader->outcome == LOAD_COMPLETE && reader_next(reader)) {
        int first = line_first(reader);
        if (ends_record(first)) {
            reader_hold(reader);
            return;
        }
        if (first != ':') continue;
        int letter = line_second(reader);
        if (!reader_next(reader)) return;
        void* object = sheet_get_row(sheet, index);
        if (!object) continue;  // the row was cleared by an earlier field
        int outcome = read_field_value(sheet, letter, reader->line);
        void* now = sheet_get_row(sheet, index);
        if (now != object && sheetClass->freeRow) sheetClass->freeRow(object);
        if (outcome != LOAD_COMPLETE) reader->outcome = static_cast<int16_t>(outcome);
    }
}

void read_record(ModelReader* reader, Sheet* sheet, bool merging) {
    reader->line->cursor = 1;
    int found = 0;
    int number = read_decimal(reader->line, &found);
    if (!found || number <= 0) {
        skip_record(reader);
        return;
    }
    Variable* placed = nullptr;
    int index = merging ? merged_row(reader, sheet, &placed) : number - 1;
    if (reader->outcome != LOAD_COMPLETE) return;
    int outcome = prepare_row(sheet, index, placed);
    if (outcome != LOAD_COMPLETE) {
        reader->outcome = static_cast<int16_t>(outcome);
        return;
    }
    current_view->row = index;
    current_view->formMode = 0;
    read_record_fields(reader, sheet, index);
}

void read_section(ModelReader* reader, Sheet* sheet, const TextBuffer* progress) {
    reader->sheet = sheet;
    show_section_progress(progress, sheet);
    bool merging = sheet_recount(sheet) >= 0;
    // The temporary view takes the sheet without storing a cursor anywhere.
    current_view->sheet = nullptr;
    attach_view(current_view, sheet);
    current_view->formMode = 0;
    current_view->row = 0;
    while (reader->outcome == LOAD_COMPLETE && reader_next(reader)) {
        int first = line_first(reader);
        if (first == '=' || first == '%') {
            reader_hold(reader);
            return;
        }
        if (first != '#') {
            reader->outcome = LOAD_INCOMPLETE;
            return;
        }
        read_record(reader, sheet, merging);
    }
}

void read_body(ModelReader* reader, const TextBuffer* progress) {
    while (reader->outcome == LOAD_COMPLETE && reader_next(reader)) {
        int first = line_first(reader);
        if (first == '=') {
            int letter = line_second(reader);
            Sheet* sheet = letter ? find_sheet(letter) : nullptr;
            if (sheet == variable_sheet || sheet == unit_sheet || sheet == rule_sheet)
                read_section(reader, sheet, progress);
        } else if (first == ':') {
            if (!reader_next(reader)) return;
        } else if (first == '%') {
            reader_hold(reader);
            read_window_lines(reader);
            return;
        }
    }
}

// With large models off: whether the file's records fit the sheets' limits,
// read ahead from just after the header, to which the file is then put back.
// A file that cannot be read ahead (a device) or put back is read as it comes.
bool fits_limits(ModelReader* reader) {
    FileHandle* file = reader->file;
    if (file->kind != FileKind::Disk) return true;
    long start = file_tell(file);
    int16_t error = file->error;
    bool fits = model_fits_limits(reader) != 0;
    if (!fits) return false;
    if (!file_seek(file, start)) return true;  // the load then meets the same error
    file->error = error;
    reader->held = 0;
    reader->ended = 0;
    return true;
}

}  // namespace

int reader_next(ModelReader* reader) {
    if (reader->held) {
        reader->held = 0;
        reader->line->cursor = 0;
        return 1;
    }
    if (reader->ended) return 0;
    if (!text_read_line(reader->file, reader->line)) {
        reader->ended = 1;
        return 0;
    }
    reader->line->cursor = 0;
    return 1;
}

void reader_hold(ModelReader* reader) {
    reader->held = 1;
    reader->line->cursor = 0;
}

int line_first(const ModelReader* reader) { return reader->line->length > 0 ? reader->line->data[0] : 0; }

int line_second(const ModelReader* reader) { return reader->line->length > 1 ? reader->line->data[1] : 0; }

int read_decimal(TextBuffer* text, int* found) {
    bool negative = false;
    if (text_at(text, '+')) {
        text_advance(text);
    } else if (text_at(text, '-')) {
        negative = true;
        text_advance(text);
    }
    long value = 0;
    *found = 0;
    while (text->cursor < text->length && text->data[text->cursor] >= '0' && text->data[text->cursor] <= '9') {
        value = value * 10 + (text->data[text->cursor] - '0');
        if (value > DECIMAL_CAP) value = DECIMAL_CAP;
        *found = 1;
        text_advance(text);
    }
    return static_cast<int>(negative ? -value : value);
}

int read_model(FileHandle* file, const TextBuffer* progress) {
    load_stopped_sheet = nullptr;
    TextBuffer* line = text_create(MODEL_LINE_BYTES);
    TextBuffer* error_text = text_create(EDIT_ERROR_BYTES);
    if (!line || !error_text) {
        text_free(line);
        text_free(error_text);
        return LOAD_OUT_OF_MEMORY;
    }
    ModelReader reader{file, line, 0, 0, LOAD_COMPLETE, nullptr};
    int outcome = LOAD_COMPLETE;
    if (!reader_next(&reader)) {
        // An empty file holds no model; a file that cannot be read is an error.
        if (break_pending())
            outcome = LOAD_INCOMPLETE;
        else
            outcome = file->error == FILE_ERR_END ? LOAD_NOT_STORAGE : LOAD_FILE_ERROR;
    } else if (!is_header(line)) {
        outcome = LOAD_NOT_STORAGE;
    }
    if (outcome == LOAD_COMPLETE && !large_models && !fits_limits(&reader)) outcome = LOAD_TOO_LARGE;
    if (outcome != LOAD_COMPLETE) {
        if (outcome == LOAD_INCOMPLETE) take_break();
        text_free(line);
        text_free(error_text);
        return outcome;
    }

    // The pipeline keeps an evaluation's error text here; the reader lends
    // it a buffer of its own for the load.
    TextBuffer* saved_error_text = edit_error_text;
    edit_error_text = error_text;
    load_warning = 0;
    model_loading = 1;
    push_spare_view();
    read_body(&reader, progress);
    pop_spare_view();
    model_loading = 0;
    edit_error_text = saved_error_text;

    outcome = reader.outcome;
    if (outcome == LOAD_COMPLETE && reader.ended) {
        int error = file->error;
        if (break_pending())
            outcome = LOAD_INCOMPLETE;
        else if (error != FILE_ERR_NONE && error != FILE_ERR_END && error != FILE_ERR_LINE_TOO_LONG)
            outcome = LOAD_FILE_ERROR;
    }
    if (break_pending()) {
        take_break();
        if (outcome == LOAD_COMPLETE) outcome = LOAD_INCOMPLETE;
    }
    if (outcome != LOAD_COMPLETE) load_stopped_sheet = reader.sheet;
    text_free(line);
    text_free(error_text);
    mark_changed();
    display_hooks.repaint();
    display_hooks.paintStatusLine();
    return outcome;
}
