// What every fuzz target shares: a private working directory, a fresh
// program before each input (arena, names, variables, sheets, rule
// language, headless screen and the storage handle, as start-up leaves
// them), typing a text into a field through the accept pipeline, and file
// helpers. A broken expectation aborts, so libFuzzer keeps the input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/format.h"
#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solver_hooks.h"
#include "engine/storage/model_file.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "engine/system/text_files.h"
#include "screen/shell/menu.h"
#include "screen/shell/shell_reset.h"
#include "screen/shell/solve_display.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

namespace fuzz {

// Stops the run with a message: libFuzzer saves the input that did it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The program reads and writes its files in the working directory. Each
// input runs in a private temporary directory (made once, removed when the
// process exits normally) and goes back to the directory it came from
// afterwards, so that relative paths given to libFuzzer keep working.
inline std::string work_dir;

class InWorkDir {
public:
    InWorkDir() {
        if (work_dir.empty()) {
            // In memory where it can be: saves sync their files.
            char in_memory[] = "/dev/shm/zavrin-fuzz-XXXXXX";
            char on_disk[] = "/tmp/zavrin-fuzz-XXXXXX";
            const char* made = mkdtemp(in_memory);
            if (!made) made = mkdtemp(on_disk);
            check(made != nullptr, "mkdtemp");
            work_dir = made;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(work_dir, ignored);
            });
        }
        previous_ = open(".", O_RDONLY | O_DIRECTORY);
        check(previous_ >= 0 && chdir(work_dir.c_str()) == 0, "enter the work directory");
    }
    ~InWorkDir() {
        if (fchdir(previous_) != 0) fail("leave the work directory");
        close(previous_);
    }
    InWorkDir(const InWorkDir&) = delete;
    InWorkDir& operator=(const InWorkDir&) = delete;

private:
    int previous_;
};

// Everything a new process has after start-up, with no model. The storage
// handle of the last input is closed first, so no descriptor leaks.
inline void fresh_program() {
    if (storage_file) file_close(storage_file);
    heap_reset();
    names_reset();
    variables_reset();
    shell_reset();
    headless_start(1);
    init_screen();
    select_attributes(1);
    full_precision = 0;
    break_after_polls(0);
    while (break_pending()) take_break();
    load_warning = 0;
    check(work_objects_init(), "work objects");
    check(sheets_init(), "sheets");
    install_solver_hooks();
    check(init_rule_language(), "rule language");
    check(menu_buffers_init(), "menu buffers");
    check(field_accept_init(), "field accept");
    storage_file = file_create();
    check(storage_file != nullptr, "storage handle");
    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    check(window_command('r') == 0, "window");
    solve_pending = 0;
}

// Types `text` into the field with the letter of row `row` (0-based) of
// the sheet with the letter, through the accept pipeline, as the field
// editor hands it over; returns the pipeline's result (0, a message number
// or EDIT_MESSAGE_TEXT).
inline int enter(char sheet_letter, int row, char field_letter, const std::string& text) {
    sheet_command(sheet_letter);
    SheetClass* sheetClass = current_view->sheet->sheetClass;
    current_view->formMode = 0;
    current_view->row = static_cast<int16_t>(row);
    current_view->column = -1;
    for (int i = 0; i < sheetClass->columnCount; ++i)
        if (sheetClass->columns[i].letter == field_letter) current_view->column = static_cast<int16_t>(i);
    check(current_view->column >= 0, "no such column");
    TextBuffer* b = text_create(200);
    if (!b) return 61;
    text_append_bytes(b, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    int result = accept_text(b);
    text_free(b);
    return result;
}

inline void write_file(const char* name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    check(static_cast<bool>(out), "write file");
}

inline std::string file_bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Saves the whole model into `name` (created anew); write_model's result.
inline int save(const char* name) {
    text_set(work_text, name);
    check(text_open_file(storage_file, work_text, 0, ACCESS_CREATE_TRUNCATE, MODE_TEXT), "open for save");
    int result = write_model(storage_file, SAVE_WHOLE_MODEL);
    file_close(storage_file);
    return result;
}

// Loads `name` into the model; read_model's outcome.
inline int load(const char* name) {
    text_set(work_text, name);
    check(text_open_file(storage_file, work_text, 0, ACCESS_EXISTING, MODE_TEXT), "open for load");
    int outcome = read_model(storage_file, nullptr);
    file_close(storage_file);
    return outcome;
}

}  // namespace fuzz
