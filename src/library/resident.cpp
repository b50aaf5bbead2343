// The one model the engine holds (see resident.h).
#include "library/resident.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch/report.h"
#include "batch/session.h"
#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/model_state.h"
#include "engine/storage/model_file.h"
#include "engine/system/file_errors.h"
#include "library/model_clear.h"

namespace {

constexpr int SYMBOLIC_KIND = 100;
constexpr size_t NAME_LIMIT = 64;  // with a scratch file name, within the 79 characters the engine opens

bool started = false;
zavrin_model* resident = nullptr;
std::string folder;
int next_scratch = 0;

// At exit: the scratch files of models never freed, then the folder.
void remove_folder() {
    if (folder.empty()) return;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') unlink((folder + "/" + entry->d_name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

// A folder of our own in the first place that takes one with a short name.
std::string make_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    for (const char* base : {runtime, "/dev/shm", tmp, "/tmp"}) {
        if (!base || !*base) continue;
        std::string pattern = std::string(base) + "/zavrin-XXXXXX";
        if (pattern.size() > NAME_LIMIT) continue;
        if (mkdtemp(pattern.data())) return pattern;
    }
    return {};
}

// Writes the resident model to its scratch file and keeps its values.
bool send_out(zavrin_model* model, std::string& error) {
    if (model->scratchPath.empty()) {
        std::string where = scratch_folder();
        if (where.empty()) {
            error = "no folder for scratch files";
            return false;
        }
        model->scratchPath = where + "/" + std::to_string(++next_scratch) + ".QV";
    }
    if (model->solved && !model->jsonValid) {
        // The solver's record of the last solve goes with the engine's model.
        model->json = json_report(model->result);
        model->jsonValid = true;
    }
    int code = write_model_file(model->scratchPath.c_str());
    if (code != 0) {
        error = file_error_code_text(code);
        return false;
    }
    model->values = keep_values();
    return true;
}

}  // namespace

std::string scratch_folder() {
    if (folder.empty()) {
        folder = make_folder();
        if (!folder.empty()) std::atexit(remove_folder);
    }
    return folder;
}

bool engine_ready() {
    if (!started) started = session_start();
    return started;
}

std::vector<KeptValue> keep_values() {
    std::vector<KeptValue> kept;
    for (Variable* v : session_variables()) {
        KeptValue k;
        k.type = v->value->type;
        k.number = v->value->number;
        if (value_known(v->value) && value_kind(v->value) == SYMBOLIC_KIND) {
            const NameEntry* symbol = value_symbol(v->value);
            if (symbol) k.symbol.assign(reinterpret_cast<const char*>(symbol->text->data), symbol->text->length);
        }
        k.hasGuess = v->firstGuess != nullptr;
        k.guess = v->firstGuess ? *v->firstGuess : 0.0;
        kept.push_back(std::move(k));
    }
    return kept;
}

void put_values(const std::vector<KeptValue>& values) {
    std::vector<Variable*> variables = session_variables();
    for (size_t i = 0; i < variables.size() && i < values.size(); ++i) {
        Variable* v = variables[i];
        const KeptValue& k = values[i];
        v->value->type = k.type;
        v->value->number = k.number;
        if (!k.symbol.empty()) {
            NameEntry* entry = intern_name_string(k.symbol.c_str());
            if (entry) v->value->number = symbol_number(entry);
            else v->value->type = VALUE_UNKNOWN;
        }
        if (k.hasGuess && v->firstGuess) *v->firstGuess = k.guess;
    }
    mark_changed();
}

bool make_resident(zavrin_model* model, std::string& error) {
    if (resident == model) return true;
    if (model->scratchPath.empty()) {
        error = "the model was lost";
        return false;
    }
    if (!load_resident(model, model->scratchPath, error)) return false;
    put_values(model->values);
    return true;
}

bool load_resident(zavrin_model* model, const std::string& path, std::string& error) {
    if (!engine_ready()) {
        error = "Out of memory";
        return false;
    }
    // The model in the engine goes to its scratch file first, so that a
    // load that fails loses nothing.
    if (resident && resident != model && !send_out(resident, error)) return false;
    resident = nullptr;
    model_clear();
    std::string warning;
    if (!session_load(path, error, warning)) return false;
    if (model->warning.empty()) model->warning = warning;
    resident = model;
    return true;
}

void forget_model(zavrin_model* model) {
    if (resident == model) resident = nullptr;
    if (!model->scratchPath.empty()) unlink(model->scratchPath.c_str());
}
