// The engine driven without a screen (see session.h).
#include "batch/session.h"

#include <cstdio>
#include <cstring>

#include "engine/core/messages.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/display_hooks.h"
#include "engine/model/field_accept.h"
#include "engine/model/field_accepts.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/model/views.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solver_settings.h"
#include "engine/solver/solver_hooks.h"
#include "engine/solver/trust_region.h"
#include "engine/storage/model_file.h"
#include "engine/system/break_flag.h"
#include "engine/system/cp437.h"
#include "engine/system/file_errors.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

namespace {

constexpr int MSG_INCOMPLETE_LOAD = 42;
constexpr int MSG_NOT_STORAGE = 53;
constexpr int MSG_OUT_OF_MEMORY = 61;
constexpr int MSG_CANNOT_EVALUATE = 68;
constexpr int MSG_PARSER_WARNING = 104;
constexpr int MSG_INVALID_CONFIGURATION = 106;
constexpr int INPUT_COLUMN = 1;
constexpr int ENTRY_BYTES = 200;  // what the field editor holds

bool robust_chosen = false;  // the iterative method of every solve of this run
bool blocks_chosen = false;  // every solve of this run goes by blocks

std::string text_of(const TextBuffer* b) { return session_utf8(b->data, b->length); }

std::string message_of(int number) {
    const char* text = message_string(number);
    return session_utf8(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

// The text of an accept pipeline result.
std::string edit_message(int result) {
    TextBuffer* b = text_create(ENTRY_BYTES);
    if (!b) return message_of(MSG_OUT_OF_MEMORY);
    append_edit_message(b, result);
    std::string text = text_of(b);
    text_free(b);
    return text;
}

// An entry text as a buffer the field accepts read (cursor 0); null when
// memory is short or the text is longer than a field can be typed (it is
// never cut short: that would enter another value).
TextBuffer* entry_buffer(const std::string& utf8, std::string& error) {
    std::string text = session_cp437(utf8);
    if (text.size() > static_cast<size_t>(ENTRY_BYTES)) {
        error = "longer than the " + std::to_string(ENTRY_BYTES) + " characters a field holds";
        return nullptr;
    }
    TextBuffer* b = text_create(ENTRY_BYTES);
    if (!b) error = message_of(MSG_OUT_OF_MEMORY);
    if (!b) return nullptr;
    text_append_bytes(b, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    b->cursor = 0;
    return b;
}

std::string load_error(int outcome, int file_error) {
    switch (outcome) {
    case LOAD_NOT_STORAGE: return message_of(MSG_NOT_STORAGE);
    case LOAD_OUT_OF_MEMORY: return message_of(MSG_OUT_OF_MEMORY);
    case LOAD_FILE_ERROR: return file_error_code_text(file_error);
    case LOAD_TOO_LARGE: return MODEL_TOO_LARGE_TEXT;
    default: {
        std::string text = message_of(MSG_INCOMPLETE_LOAD);
        if (load_stopped_sheet && load_stopped_sheet->sheetClass->title) {
            text += ": ";
            text += load_stopped_sheet->sheetClass->title;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    }
}

}  // namespace

std::string session_utf8(const unsigned char* bytes, int length) {
    while (length > 0 && bytes[length - 1] == ' ') --length;
    return cp437_to_utf8(bytes, length);
}

std::string session_cp437(const std::string& utf8) {
    // ASCII is the same in both, up to a NUL, where the conversion stops.
    size_t n = 0;
    while (n < utf8.size() && utf8[n] != 0 && static_cast<unsigned char>(utf8[n]) < 0x80) ++n;
    if (n == utf8.size() || utf8[n] == 0) return utf8.substr(0, n);
    return utf8_to_cp437(utf8.c_str());
}

bool session_start() {
    // Batch mode knows no size limits but memory's.
    large_models = 1;
    display_hooks_reset();
    solver_hooks_reset();
    if (!work_objects_init() || !sheets_init() || !init_rule_language()) return false;
    if (!field_accept_init()) return false;
    storage_file = file_create();
    if (!storage_file) return false;
    // The empty model shows the variable sheet above the rule sheet, as the
    // full-screen program starts; a model file without window lines keeps
    // that layout when it is saved again.
    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    if (window_command('r') != 0) return false;
    solve_pending = 0;
    robust_chosen = false;
    blocks_chosen = false;
    return true;
}

bool session_load(const std::string& path, std::string& error, std::string& warning) {
    std::string name = session_cp437(path);
    if (!file_open_host_name(storage_file, ACCESS_EXISTING, name.c_str(), EXT_MODEL)) {  // any length
        error = file_error_text(storage_file);
        return false;
    }
    TextBuffer* progress = text_create(80);
    int outcome = read_model(storage_file, progress);
    text_free(progress);
    int file_error = storage_file->error;
    file_close(storage_file);
    if (outcome != LOAD_COMPLETE) {
        error = load_error(outcome, file_error);
        return false;
    }
    if (load_warning) warning = message_of(MSG_PARSER_WARNING);
    return true;
}

Variable* session_find(const std::string& name) {
    std::string wanted = session_cp437(name);
    for (Variable* v : session_variables())
        if (v->name && text_compare_with(v->name->text, wanted.c_str()) == 0) return v;
    return nullptr;
}

std::vector<Variable*> session_variables() {
    std::vector<Variable*> found;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i)); v && v->name) found.push_back(v);
    return found;
}

bool session_enter_input(Variable* variable, const std::string& text, std::string& error) {
    int row = sheet_index_of(variable_sheet, variable);
    if (row < 0) {
        error = "not on the variable sheet";
        return false;
    }
    TextBuffer* entry = entry_buffer(text, error);
    if (!entry) return false;
    // A view of our own over the current one, so that the window lines the
    // model was loaded with are saved unchanged.
    push_spare_view();
    current_view->sheet = variable_sheet;
    current_view->formMode = 0;
    current_view->row = row;
    current_view->column = INPUT_COLUMN;
    int result = accept_text(entry);
    pop_spare_view();
    text_free(entry);
    if (result == 0) return true;
    error = edit_message(result);
    return false;
}

bool session_enter_guess(Variable* variable, const std::string& text, std::string& error) {
    TextBuffer* entry = entry_buffer(text, error);
    if (!entry) return false;
    empty_text = 0;
    stop_editing = 0;
    int result = validate_field(PlainNumber, entry);
    if (result == 0 && empty_text) result = MSG_CANNOT_EVALUATE;
    if (result == 0) result = accept_first_guess(entry, variable);
    text_free(entry);
    if (result == 0) {
        // Blank first, so that G starts the iteration from the first guess
        // and never turns an existing guess back into an input.
        apply_status_letter(variable, 'B');
        result = apply_status_letter(variable, 'G');
    }
    if (result == 0) return true;
    error = edit_message(result);
    return false;
}

namespace {

// The parser's message for a rule text, parsed again as the load parsed it
// (on a row of its own, which is then freed): the variables it would list
// are taken off the sheet again and nothing of the model changes.
std::string parse_message(const TextBuffer* text) {
    RuleRow* scratch = create_rule_row();
    TextBuffer* copy = text ? text_copy(text) : nullptr;
    if (!scratch || !copy) {
        free_rule_row(scratch);
        text_free(copy);
        return message_of(MSG_OUT_OF_MEMORY);
    }
    copy->cursor = 0;
    int16_t loading = model_loading;
    int16_t warned = load_warning;
    model_loading = 1;
    int result = parse_rule(copy, scratch);
    model_loading = loading;
    load_warning = warned;
    int code = result != 0 ? result : parse_error;
    free_rule_row(scratch);
    text_free(copy);
    return code > 0 ? message_of(code) : std::string();
}

}  // namespace

void session_use_robust_iteration(bool robust) { robust_chosen = robust; }

void session_use_block_solving(bool blocks) { blocks_chosen = blocks; }

bool session_read_configuration(std::string& error) {
    robust_iteration = robust_chosen ? 1 : 0;
    block_solving = blocks_chosen ? 1 : 0;
    bool valid = read_configuration_file(nullptr) != 0;
    robust_chosen = robust_iteration != 0;
    blocks_chosen = block_solving != 0;
    large_models = 1;  // "L: N" speaks for the full-screen program only
    if (!valid) error = message_of(MSG_INVALID_CONFIGURATION);
    return valid;
}

std::vector<UnparsedRule> session_unparsed_rules() {
    std::vector<UnparsedRule> found;
    int last = sheet_recount(rule_sheet);
    for (int slot = 0; slot <= last; ++slot) {
        auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, slot));
        if (!row || row->status != RULE_UNPARSED) continue;
        found.push_back({slot + 1, row->text ? text_of(row->text) : std::string(), parse_message(row->text)});
    }
    return found;
}

// The choice is made again before every solve, as a reset of the solver
// forgets it.
void session_solve() {
    robust_iteration = robust_chosen ? 1 : 0;
    block_solving = blocks_chosen ? 1 : 0;
    solve_command();
}

SessionSnapshot session_snapshot() {
    SessionSnapshot snapshot;
    for (Variable* v : session_variables()) {
        snapshot.entries.push_back({v, v->value->type, v->value->number, v->firstGuess != nullptr,
                                    v->firstGuess ? *v->firstGuess : 0.0});
    }
    return snapshot;
}

void session_restore(const SessionSnapshot& snapshot) {
    for (const auto& e : snapshot.entries) {
        e.variable->value->type = static_cast<int16_t>(e.type);
        e.variable->value->number = e.number;
        if (e.hasGuess && e.variable->firstGuess) *e.variable->firstGuess = e.guess;
    }
    mark_changed();
}

bool session_save(const std::string& path, std::string& error) {
    int code = write_model_file(path.c_str());
    if (code == 0) return true;
    error = file_error_code_text(code);
    return false;
}
