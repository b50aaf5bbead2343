// The C entry points (see zavrin.h): each takes the lock, brings its model
// into the engine, and turns the engine's answers into statuses and texts.
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "batch/report.h"
#include "batch/session.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/units/convert.h"
#include "library/resident.h"
#include "library/rule_entry.h"
#include "library/zavrin.h"

// C linkage and default visibility, so each entry point is exported under its plain name.
#define ZAVRIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One lock covers every entry point, since the engine holds its model in globals. It is recursive
// because zavrin_open_rules, while holding it, calls zavrin_free, which takes it again.
std::recursive_mutex engine_lock;
// Kept per thread, so zavrin_last_error returns the message of this thread's own last failure.
thread_local std::string last_error;

int fail(int status, const std::string& why) {
    last_error = why;
    return status;
}

// Constants, inputs and overdefined inputs read as input; residuals, errors and overdefined values
// read as computed; any other type reads as unknown.
int provenance_of(int type) {
    switch (type) {
    case VALUE_CONSTANT:
    case VALUE_INPUT:
    case VALUE_OVERDEFINED_INPUT: return ZAVRIN_INPUT;
    case VALUE_GUESS: return ZAVRIN_GUESS;
    case VALUE_COMPUTED:
    case VALUE_RESIDUAL:
    case VALUE_ERROR:
    case VALUE_OVERDEFINED: return ZAVRIN_COMPUTED;
    default: return ZAVRIN_UNKNOWN;
    }
}

// The model made resident, or a status with the reason kept.
int bring_in(zavrin_model* model) {
    if (!model) return fail(ZAVRIN_BAD_ARGUMENT, "no model");
    std::string error;
    // Every failure of make_resident maps to ZAVRIN_FILE_ERROR. Bringing the model in may first
    // write out the one in the engine.
    if (!make_resident(model, error)) return fail(ZAVRIN_FILE_ERROR, error);
    return ZAVRIN_OK;
}

int find(zavrin_model* model, const char* name, Variable** variable) {
    // The model is brought in before the lookup, as session_find searches the engine's model.
    if (int status = bring_in(model)) return status;
    if (!name) return fail(ZAVRIN_BAD_ARGUMENT, "no variable name");
    *variable = session_find(name);
    if (!*variable) return fail(ZAVRIN_BAD_INPUT, std::string("no variable named '") + name + "' on the variable sheet");
    return ZAVRIN_OK;
}

// A new handle loaded from the file at `path`, or a status.
int open_path(const std::string& path, zavrin_model** out, const std::string& scratch) {
    // nothrow, so a shortage becomes a status instead of an exception crossing the C interface.
    auto* model = new (std::nothrow) zavrin_model;
    if (!model) return fail(ZAVRIN_NO_MEMORY, "Out of memory");
    // For a text model the scratch path is the text's own file, so zavrin_free removes it. For a
    // named file it stays empty, so the user's file is never written over.
    model->scratchPath = scratch;
    std::string error;
    if (!load_resident(model, path, error)) {
        // forget_model removes the scratch file (for a text model, the written text) before the
        // handle is deleted.
        forget_model(model);
        delete model;
        // The message text picks the status: "Out of memory", which load_resident gives when the
        // engine cannot start, means no memory.
        return fail(error == "Out of memory" ? ZAVRIN_NO_MEMORY : ZAVRIN_FILE_ERROR, error);
    }
    *out = model;
    return ZAVRIN_OK;
}

int open_text(const std::string& utf8, zavrin_model** out) {
    // Names the files text1.QV, text2.QV and so on. send_out's names are bare numbers, so the two
    // never clash.
    static int texts = 0;
    std::string folder = scratch_folder();
    if (folder.empty()) return fail(ZAVRIN_FILE_ERROR, "no folder for scratch files");
    std::string path = folder + "/text" + std::to_string(++texts) + ".QV";
    // The UTF-8 text goes through session_cp437 before it is written.
    std::string bytes = session_cp437(utf8);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A failed close counts as a failed write, since buffered bytes may not have reached the file.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        std::remove(path.c_str());
        return fail(ZAVRIN_FILE_ERROR, "cannot write the scratch file " + path);
    }
    return open_path(path, out, path);
}

// A variable's value as a number in its display unit; NaN when it has none.
double display_number(Variable* v) {
    // Unknown and symbolic values have no number to show.
    if (!value_known(v->value) || number_is_symbolic(v->value->number)) return NAN;
    double number = v->value->number;
    // A failed conversion leaves the number as it is. With a row km to m multiplying by 1000, 2.5
    // in km gives 2500.
    convert_units(&number, v->calculationUnit, v->displayUnit);
    return number;
}

}  // namespace

// No lock is taken: the text is this thread's own and stays valid until its next failure.
ZAVRIN_EXPORT const char* zavrin_last_error(void) { return last_error.c_str(); }

ZAVRIN_EXPORT const char* zavrin_version(void) { return ZAVRIN_VERSION_TEXT; }

ZAVRIN_EXPORT int zavrin_open_file(const char* path, zavrin_model** model) {
    std::lock_guard guard(engine_lock);
    // *model is nulled before the other checks, so every later failure leaves it null.
    if (!model) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the model");
    *model = nullptr;
    if (!path) return fail(ZAVRIN_BAD_ARGUMENT, "no file name");
    int status = open_path(path, model, "");
    // Only file errors are prefixed with the path, as "model.QV: " before the reason.
    if (status == ZAVRIN_FILE_ERROR) last_error = std::string(path) + ": " + last_error;
    return status;
}

ZAVRIN_EXPORT int zavrin_open_text(const char* text, zavrin_model** model) {
    std::lock_guard guard(engine_lock);
    if (!model) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the model");
    *model = nullptr;
    if (!text) return fail(ZAVRIN_BAD_ARGUMENT, "no model text");
    return open_text(text, model);
}

ZAVRIN_EXPORT int zavrin_open_rules(const char* const* rules, int count, zavrin_model** model) {
    std::lock_guard guard(engine_lock);
    if (!model) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the model");
    *model = nullptr;
    // A zero count may come with a null array; a negative count is refused.
    if (count < 0 || (count > 0 && !rules)) return fail(ZAVRIN_BAD_ARGUMENT, "no rules");
    zavrin_model* made = nullptr;
    // The rules go into a model read from this fixed text, which is resident once it opens;
    // enter_rule types rule i into row i.
    if (int status = open_text("QV!2\r\n", &made)) return status;
    for (int i = 0; i < count; ++i) {
        std::string error;
        if (!enter_rule(i, rules[i] ? rules[i] : "", error)) {
            // The half-built model is freed and its scratch file removed. Rules are numbered from
            // 1 in the message.
            zavrin_free(made);
            return fail(ZAVRIN_BAD_INPUT, "rule " + std::to_string(i + 1) + ": " + error);
        }
    }
    *model = made;
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT void zavrin_free(zavrin_model* model) {
    std::lock_guard guard(engine_lock);
    if (!model) return;
    forget_model(model);
    delete model;
}

ZAVRIN_EXPORT const char* zavrin_load_warning(zavrin_model* model) {
    std::lock_guard guard(engine_lock);
    // load_resident sets the warning only while it is empty, so this is the first load's warning,
    // not that of a later reload from scratch.
    return model ? model->warning.c_str() : "";
}

ZAVRIN_EXPORT int zavrin_variable_count(zavrin_model* model, int* count) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    if (!count) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the count");
    *count = static_cast<int>(session_variables().size());
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_variable_name(zavrin_model* model, int index, const char** name) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    std::vector<Variable*> variables = session_variables();
    if (!name || index < 0 || index >= static_cast<int>(variables.size()))
        return fail(ZAVRIN_BAD_ARGUMENT, "no variable " + std::to_string(index));
    const NameEntry* entry = variables[index]->name;
    // The name is converted to UTF-8 into the handle's buffer, which the next name lookup
    // overwrites.
    model->name = session_utf8(entry->text->data, entry->text->length);
    *name = model->name.c_str();
    return ZAVRIN_OK;
}

namespace {

using Entry = bool (*)(Variable*, const std::string&, std::string&);

// Shared by zavrin_set and zavrin_guess: the entry function parses and applies the text. Success
// drops the cached JSON, as the values it describes have changed.
int enter(zavrin_model* model, const char* name, const char* text, Entry entry) {
    Variable* v = nullptr;
    if (int status = find(model, name, &v)) return status;
    if (!text) return fail(ZAVRIN_BAD_ARGUMENT, "no value text");
    std::string error;
    if (!entry(v, text, error)) return fail(ZAVRIN_BAD_INPUT, std::string(name) + "=" + text + ": " + error);
    model->jsonValid = false;
    return ZAVRIN_OK;
}

}  // namespace

ZAVRIN_EXPORT int zavrin_set(zavrin_model* model, const char* name, const char* text) {
    std::lock_guard guard(engine_lock);
    return enter(model, name, text, session_enter_input);
}

ZAVRIN_EXPORT int zavrin_guess(zavrin_model* model, const char* name, const char* text) {
    std::lock_guard guard(engine_lock);
    return enter(model, name, text, session_enter_guess);
}

ZAVRIN_EXPORT int zavrin_use_robust(zavrin_model* model, int robust) {
    std::lock_guard guard(engine_lock);
    if (!model) return fail(ZAVRIN_BAD_ARGUMENT, "no model");
    // Kept in the handle and applied at each solve, since the engine's setting is shared by every
    // model.
    model->robust = robust != 0;
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_solve(zavrin_model* model) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    session_use_robust_iteration(model->robust);
    session_solve();
    model->result = batch_result();  // solved only when every rule holds and no guess was kept
    model->explanation = model->result.explanation;
    model->solved = true;
    model->jsonValid = false;
    model->outcome = outcome_name(model->explanation.outcome);
    const auto& lines = model->explanation.lines;
    model->message = lines.empty() ? model->outcome : terminal_text(lines.front(), true);
    // Only OUTCOME_SOLVED gives ZAVRIN_OK; every other outcome gives ZAVRIN_UNSOLVED.
    return model->explanation.outcome == OUTCOME_SOLVED ? ZAVRIN_OK : ZAVRIN_UNSOLVED;
}

ZAVRIN_EXPORT int zavrin_solve_message(zavrin_model* model, const char** outcome, const char** message) {
    std::lock_guard guard(engine_lock);
    if (!model || !model->solved) return fail(ZAVRIN_BAD_ARGUMENT, "the model has not been solved");
    if (outcome) *outcome = model->outcome.c_str();
    if (message) *message = model->message.c_str();
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_explanation_text(zavrin_model* model, const char** text) {
    std::lock_guard guard(engine_lock);
    if (!model || !model->solved) return fail(ZAVRIN_BAD_ARGUMENT, "the model has not been solved");
    if (!text) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the text");
    // Rebuilt on each call: the lines are joined by line feeds, with none after the last.
    model->lines.clear();
    for (const auto& line : model->explanation.lines) {
        if (!model->lines.empty()) model->lines += '\n';
        model->lines += terminal_text(line, true);
    }
    *text = model->lines.c_str();
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_explanation_json(zavrin_model* model, const char** json) {
    std::lock_guard guard(engine_lock);
    if (!model || !model->solved) return fail(ZAVRIN_BAD_ARGUMENT, "the model has not been solved");
    if (!json) return fail(ZAVRIN_BAD_ARGUMENT, "no place for the text");
    // Built on demand and kept until a set, guess, solve or restore drops it; only building needs
    // the model resident.
    if (!model->jsonValid) {
        if (int status = bring_in(model)) return status;
        model->json = json_report(model->result);
        model->jsonValid = true;
    }
    *json = model->json.c_str();
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_get(zavrin_model* model, const char* name, int* known, double* number, const char** symbol,
                             const char** unit, int* provenance) {
    std::lock_guard guard(engine_lock);
    Variable* v = nullptr;
    if (int status = find(model, name, &v)) return status;
    // The texts are copied into the handle so the returned pointers outlive the report.
    VariableReport report = report_variable(v);
    model->unit = report.unit;
    model->symbol = report.symbol;
    if (known) *known = report.known ? 1 : 0;
    if (number) *number = report.known && !report.symbolic ? report.number : NAN;
    if (symbol) *symbol = model->symbol.c_str();
    if (unit) *unit = model->unit.c_str();
    if (provenance) *provenance = provenance_of(v->value->type);
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_get_all(zavrin_model* model, double* numbers, int* provenances, int count) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    if (count < 0 || (count > 0 && (!numbers || !provenances))) return fail(ZAVRIN_BAD_ARGUMENT, "no arrays");
    std::vector<Variable*> variables = session_variables();
    // Stops at the shorter of count and the variable count; elements past the last variable are
    // left untouched.
    for (int i = 0; i < count && i < static_cast<int>(variables.size()); ++i) {
        numbers[i] = display_number(variables[i]);
        provenances[i] = provenance_of(variables[i]->value->type);
    }
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_mark(zavrin_model* model) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    // Kept in the handle, so the mark survives the model leaving the engine.
    model->mark = keep_values();
    model->marked = true;
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_restore(zavrin_model* model) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    if (!model->marked) return fail(ZAVRIN_BAD_ARGUMENT, "no values were marked");
    // Values go back by row position; rows beyond those marked keep what they have.
    put_values(model->mark);
    model->jsonValid = false;
    return ZAVRIN_OK;
}

ZAVRIN_EXPORT int zavrin_save(zavrin_model* model, const char* path) {
    std::lock_guard guard(engine_lock);
    if (int status = bring_in(model)) return status;
    if (!path) return fail(ZAVRIN_BAD_ARGUMENT, "no file name");
    std::string error;
    if (!session_save(path, error)) return fail(ZAVRIN_FILE_ERROR, std::string(path) + ": " + error);
    return ZAVRIN_OK;
}
