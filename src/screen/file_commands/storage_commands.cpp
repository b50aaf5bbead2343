// The storage commands: the file-name prompt, opening (with the disk index
// for wildcards and the overwrite question for saves), and the load, save
// and delete sequences.
#include "screen/file_commands/storage_commands.h"

#include "engine/core/text.h"
#include "engine/core/work_objects.h"
#include "engine/rules/parser.h"
#include "engine/storage/fixed_text.h"
#include "engine/storage/model_file.h"
#include "engine/storage/unsaved_changes.h"
#include "engine/system/break_flag.h"
#include "engine/system/file_errors.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"
#include "screen/file_commands/disk_index.h"
#include "screen/file_commands/prompt_editor.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"

namespace {

constexpr int MSG_OVERWRITE_END = 40;  // " ?"
constexpr int MSG_INCOMPLETE_SAVE = 41;
constexpr int MSG_INCOMPLETE_LOAD = 42;
constexpr int MSG_SAVING = 44;
constexpr int MSG_LOADING = 45;
constexpr int MSG_DELETING = 46;
constexpr int MSG_DELETE_QUESTION = 48;
constexpr int MSG_DELETE_PROMPT = 50;
constexpr int MSG_OVERWRITE = 51;
constexpr int MSG_LOAD_PROMPT = 52;
constexpr int MSG_NOT_STORAGE = 53;
constexpr int MSG_SAVE_PROMPT = 54;
constexpr int MSG_SAVE_VARIABLES_PROMPT = 55;
constexpr int MSG_SAVE_UNITS_PROMPT = 56;
constexpr int MSG_PARSER_WARNING = 104;
constexpr int QUESTION_NAME_WIDTH = 70;
constexpr int PROGRESS_BYTES = 80;

constexpr int COMMAND_LOAD = '+';
constexpr int COMMAND_SAVE = '/';
constexpr int COMMAND_DELETE = '0';

// The prompt and question lines, outside the heap: a save must be possible
// with memory exhausted.
FixedText<PROGRESS_BYTES> prompt_store;

void show_file_error(int code) {
    help_error_context = static_cast<int16_t>(600 + code);
    show_error(file_error_code_text(code));
}

// "Loading ", "Saving to " or "Deleting " and the name, with the cell
// highlight hidden.
void show_progress(int message, const TextBuffer* name) {
    set_message(message_text, message);
    text_append_buffer(message_text, name, 0);
    show_info_buffer(message_text);
    hide_highlight();
}

// The name in work_text, trimmed, becomes the last file name; then the
// default extension is added, or, for an empty or directory name, "*" and
// the extension.
void prepare_name(int extension) {
    text_trim_left(work_text);
    work_text->cursor = 0;
    text_trim_right(work_text);
    text_clear(last_file_name);
    text_append_buffer(last_file_name, work_text, 0);
    work_text->cursor = 0;
    int length = work_text->length;
    bool directory = length == 0 || work_text->data[length - 1] == '/';
    if (directory) text_append_char(work_text, '*');
    work_text->cursor = 0;
    text_add_extension(work_text, extension);
    work_text->cursor = 0;
}

// The prompt with the last file name; 1 with the name in work_text.
int ask_file_name(int prompt, int extension) {
    help_prompt_context = static_cast<int16_t>(prompt);
    TextBuffer* prompt_text = prompt_store.buffer();
    set_message(prompt_text, prompt);
    text_clear(work_text);
    text_append_buffer(work_text, last_file_name, 0);
    if (!prompt_line_edit(prompt_text, work_text)) return 0;
    prepare_name(extension);
    return 1;
}

int open_name(int access) {
    work_text->cursor = 0;
    return text_open_file(storage_file, work_text, 0, access, MODE_TEXT);
}

// A yes/no question: the message, the name cut to 70 characters and " ?".
// 0 for Yes, 1 for No or Esc, 2 (after a beep) for any other key.
int ask_about_name(int message) {
    help_prompt_context = static_cast<int16_t>(message);
    TextBuffer* question = prompt_store.buffer();
    set_message(question, message);
    int length = work_text->length < QUESTION_NAME_WIDTH ? work_text->length : QUESTION_NAME_WIDTH;
    text_append_bytes(question, work_text->data, length);
    append_message(question, MSG_OVERWRITE_END);
    return ask_text_yes_no(question);
}

// Opens the file named in work_text for the command; a wildcard opens the
// disk index and the first name chosen there is opened instead. A save that
// finds the file existing asks before it replaces it. Returns 1 when the
// file is open; otherwise the reason was shown (or the user cancelled).
int open_for_command(int command, int extension, int access) {
    int opened = open_name(access);
    if (!opened && storage_file->error == FILE_ERR_WILDCARD) {
        int result = open_disk_index(work_text, command, extension);
        if (result >= 0) {
            if (result > 0) show_error_message(result);
            return 0;
        }
        if (!take_selected_name(work_text)) {
            beep();
            return 0;
        }
        text_clear(last_file_name);
        text_append_buffer(last_file_name, work_text, 0);
        opened = open_name(access);
    }
    if (!opened && access == ACCESS_CREATE_NEW && storage_file->error == FILE_ERR_EXISTS) {
        if (ask_about_name(MSG_OVERWRITE) != 0) return 0;
        opened = open_name(ACCESS_CREATE_TRUNCATE);
    }
    if (!opened) {
        show_file_error(storage_file->error);
        return 0;
    }
    return 1;
}

// Closes the storage file; the error of the last operation before the
// close, or the close's own when that failed.
int close_storage_file() {
    int error = storage_file->error;
    if (!file_close(storage_file) && error == FILE_ERR_NONE) error = storage_file->error;
    return error;
}

bool is_failure(int error) {
    return error != FILE_ERR_NONE && error != FILE_ERR_END && error != FILE_ERR_LINE_TOO_LONG;
}

// The file is written beside its target and takes the target's place only
// when it is complete (files.h): a full disk, a break or a failing sync
// leaves the old file as it was, and a new file absent. Nothing is
// allocated from the name prompt to the end.
void save_command(int prompt, int kind) {
    if (!ask_file_name(prompt, EXT_MODEL)) return;
    if (open_for_command(COMMAND_SAVE, EXT_MODEL, ACCESS_CREATE_NEW)) {
        show_progress(MSG_SAVING, work_text);
        int written = write_model(storage_file, kind);
        bool interrupted = break_pending() != 0;
        bool into_file = storage_file->kind == FileKind::Disk;  // NUL and the printer keep nothing
        int error = storage_file->error;
        if (written && !interrupted) {
            error = close_storage_file();
        } else {
            file_discard(storage_file);
        }
        if (interrupted) {
            take_break();
            show_error_message(MSG_INCOMPLETE_SAVE);
        } else if (is_failure(error)) {
            show_file_error(error);
        } else if (kind == SAVE_WHOLE_MODEL && written > 0 && into_file) {
            note_model_saved();
        }
    }
    free_selection();
}

}  // namespace

int report_load(int outcome, int file_error) {
    switch (outcome) {
    case LOAD_COMPLETE:
        if (load_warning) show_error_message(MSG_PARSER_WARNING);
        return 0;
    case LOAD_NOT_STORAGE: show_error_message(MSG_NOT_STORAGE); return 1;
    case LOAD_OUT_OF_MEMORY: report_out_of_memory(); return 1;
    case LOAD_FILE_ERROR: show_file_error(file_error); return 1;
    default:  // stopped early, or refused whole as too large

        set_message(message_text, MSG_INCOMPLETE_LOAD);
        if (load_stopped_sheet && load_stopped_sheet->sheetClass->title) {
            text_append(message_text, ": ");
            text_append(message_text, load_stopped_sheet->sheetClass->title);
        }
        help_error_context = MSG_INCOMPLETE_LOAD;
        show_error(message_text);
        return 1;
    }
}

void load_open_model() {
    bool into_empty_model = model_is_empty() != 0;  // then the model is what the files hold
    TextBuffer* progress = text_create(PROGRESS_BYTES);
    if (progress) {
        set_message(progress, MSG_LOADING);
        text_append_buffer(progress, work_text, 0);
    }
    for (;;) {
        int outcome = read_model(storage_file, progress);
        int error = close_storage_file();
        if (report_load(outcome, error)) break;
        if (!take_selected_name(work_text)) break;
        show_progress(MSG_LOADING, work_text);
        if (progress) {
            set_message(progress, MSG_LOADING);
            text_append_buffer(progress, work_text, 0);
        }
        if (!open_name(ACCESS_EXISTING)) {
            show_file_error(storage_file->error);
            break;
        }
    }
    text_free(progress);
    free_selection();
    if (into_empty_model) note_model_saved();
}

void load_command() {
    if (!ask_file_name(MSG_LOAD_PROMPT, EXT_MODEL)) return;
    if (!open_for_command(COMMAND_LOAD, EXT_MODEL, ACCESS_EXISTING)) {
        free_selection();
        return;
    }
    show_progress(MSG_LOADING, work_text);
    load_open_model();
}

void save_model_command() { save_command(MSG_SAVE_PROMPT, SAVE_WHOLE_MODEL); }
void save_variables_command() { save_command(MSG_SAVE_VARIABLES_PROMPT, SAVE_VARIABLES); }
void save_units_command() { save_command(MSG_SAVE_UNITS_PROMPT, SAVE_UNITS); }

void delete_file_command() {
    if (!ask_file_name(MSG_DELETE_PROMPT, EXT_ANY)) return;
    if (open_for_command(COMMAND_DELETE, EXT_ANY, ACCESS_EXISTING)) {
        for (;;) {
            int answer = ask_about_name(MSG_DELETE_QUESTION);
            close_storage_file();
            if (answer == 2) break;
            if (answer == 0) {
                show_progress(MSG_DELETING, work_text);
                if (!file_delete(storage_file)) {
                    show_file_error(storage_file->error);
                    break;
                }
            }
            if (!take_selected_name(work_text)) break;
            if (!open_name(ACCESS_EXISTING)) {
                show_file_error(storage_file->error);
                break;
            }
        }
    }
    free_selection();
}
