// Start-up: the notice, the initialisation and the command-line model.
#include "screen/shell/startup.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/text.h"
#include "engine/core/work_objects.h"
#include "engine/model/model_limits.h"
#include "engine/model/sheet.h"
#include "engine/rules/functions.h"
#include "engine/solver/solve_command.h"
#include "engine/system/file_errors.h"
#include "engine/storage/recovery_files.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"
#include "screen/editing/field_editor.h"
#include "screen/file_commands/storage_commands.h"
#include "screen/help/help_viewer.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/configuration.h"
#include "screen/shell/emergency_save.h"
#include "screen/shell/main_loop.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/shell/solve_display.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/terminal.h"
#include "screen/windows/display_install.h"
#include "screen/windows/window.h"

static int64_t steady_milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

static void short_pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

int64_t (*notice_clock)() = steady_milliseconds;
void (*notice_pause)() = short_pause;

constexpr int64_t NOTICE_MILLISECONDS = 15000;
constexpr int MESSAGE_HELP_HINT = 63;
constexpr int MESSAGE_LOADING = 45;
constexpr int MESSAGE_BAD_CONFIGURATION = 106;
constexpr int EXTENSION_QV = 2;

// The notice: the name in block letters and a few words, in a double frame
// in the middle of the screen.
static const char* const notice_lines[] = {
    "",
    "\xDB\xDB\xDB\xDB\xDB  \xDB\xDB\xDB  \xDB   \xDB \xDB\xDB\xDB\xDB  \xDB\xDB\xDB \xDB   \xDB",
    "   \xDB  \xDB   \xDB \xDB   \xDB \xDB   \xDB  \xDB  \xDB\xDB  \xDB",
    "  \xDB   \xDB\xDB\xDB\xDB\xDB \xDB   \xDB \xDB\xDB\xDB\xDB   \xDB  \xDB \xDB \xDB",
    " \xDB    \xDB   \xDB  \xDB \xDB  \xDB  \xDB   \xDB  \xDB  \xDB\xDB",
    "\xDB\xDB\xDB\xDB\xDB \xDB   \xDB   \xDB   \xDB   \xDB \xDB\xDB\xDB \xDB   \xDB",
    "",
    "An equation solver for the keyboard",
    "",
    "State your rules and press F9 to solve",
    "",
    "Press any key to begin",
    "",
};
constexpr int NOTICE_LINE_COUNT = sizeof notice_lines / sizeof notice_lines[0];
constexpr int NOTICE_WIDTH = 50;
constexpr int NOTICE_HEIGHT = NOTICE_LINE_COUNT + 2;
constexpr int NOTICE_COLUMN = (80 - NOTICE_WIDTH) / 2;
constexpr int NOTICE_ROW = (25 - NOTICE_HEIGHT) / 2;
constexpr int NOTICE_TEXT_WIDTH = NOTICE_WIDTH - 2;
constexpr int MOST_PATH_LINES = 2;  // the frame then ends on the screen's last row

// Lines for the end of the notice when recovery files were written since
// the last notice named one: what they are, where the newest is (its path
// broken at "/" into lines that fit the frame, cut at the front when too
// long) and how to open it. The files are then marked as named.
static std::vector<std::string> recovery_lines() {
    std::vector<std::string> lines;
    std::vector<RecoveryFile> fresh = recovery_files_not_offered(list_recovery_files());
    if (fresh.empty()) return lines;
    const std::string& path = fresh.front().path;
    lines.emplace_back(fresh.size() == 1 ? "Changes not saved were kept last time in"
                                         : "Changes not saved were kept; the newest in");
    std::vector<std::string> parts;
    std::string rest = path;
    while (static_cast<int>(rest.size()) > NOTICE_TEXT_WIDTH) {
        std::size_t cut = rest.rfind('/', NOTICE_TEXT_WIDTH - 1);
        if (cut == std::string::npos || cut == 0) cut = NOTICE_TEXT_WIDTH - 1;
        parts.push_back(rest.substr(0, cut + 1));
        rest = rest.substr(cut + 1);
    }
    parts.push_back(rest);
    if (static_cast<int>(parts.size()) > MOST_PATH_LINES) {
        parts.erase(parts.begin(), parts.end() - MOST_PATH_LINES);
        std::string& first = parts.front();
        first = "..." + first.substr(first.size() > NOTICE_TEXT_WIDTH - 3 ? first.size() - (NOTICE_TEXT_WIDTH - 3) : 0);
    }
    lines.insert(lines.end(), parts.begin(), parts.end());
    lines.emplace_back("Open it: zavrin --recover, or F3 and its path");
    lines.emplace_back("");
    mark_recovery_files_offered(fresh.front());
    return lines;
}

static void draw_notice() {
    std::vector<std::string> extra = recovery_lines();
    int height = NOTICE_HEIGHT + static_cast<int>(extra.size());
    int right = NOTICE_COLUMN + NOTICE_WIDTH - 1;
    int bottom = NOTICE_ROW + height - 1;
    fill_rect(NOTICE_COLUMN, NOTICE_ROW, NOTICE_WIDTH, height, ATTR_PLAIN);
    for (int column = NOTICE_COLUMN + 1; column < right; ++column) {
        write_char(column, NOTICE_ROW, 0xCD, ATTR_PLAIN);
        write_char(column, bottom, 0xCD, ATTR_PLAIN);
    }
    write_char(NOTICE_COLUMN, NOTICE_ROW, 0xC9, ATTR_PLAIN);
    write_char(right, NOTICE_ROW, 0xBB, ATTR_PLAIN);
    write_char(NOTICE_COLUMN, bottom, 0xC8, ATTR_PLAIN);
    write_char(right, bottom, 0xBC, ATTR_PLAIN);
    int count = NOTICE_LINE_COUNT + static_cast<int>(extra.size());
    for (int line = 0; line < count; ++line) {
        int row = NOTICE_ROW + 1 + line;
        const char* text = line < NOTICE_LINE_COUNT ? notice_lines[line] : extra[line - NOTICE_LINE_COUNT].c_str();
        write_char(NOTICE_COLUMN, row, 0xBA, ATTR_PLAIN);
        int length = static_cast<int>(std::strlen(text));
        write_text(NOTICE_COLUMN + (NOTICE_WIDTH - length) / 2, row, text, ATTR_PLAIN);
        write_char(right, row, 0xBA, ATTR_PLAIN);
    }
    hide_cursor();
    present_screen();
}

void show_notice() {
    if (!console_key_waiting()) {
        draw_notice();
        int64_t start = notice_clock();
        for (;;) {
            if (console_key_waiting()) break;
            if (notice_clock() - start >= NOTICE_MILLISECONDS) return;
            notice_pause();
        }
    }
    if (console_read_char() == 0) console_read_char();  // an extended key comes in two halves
}

// The model named on the command line: opened here, then loaded. Its name
// may be as long as the host allows; the storage prompts offer it only when
// it fits their line.
static void load_argument(const char* name) {
    text_set(work_text, name);
    bool fits = std::strlen(name) < static_cast<std::size_t>(FILE_NAME_BYTES);
    text_set(last_file_name, fits ? name : "");
    if (file_open_host_name(storage_file, ACCESS_EXISTING, name, EXTENSION_QV)) {
        text_clear(scratch_text);
        append_message(scratch_text, MESSAGE_LOADING);
        text_append_buffer(scratch_text, work_text, -1);
        show_info_buffer(scratch_text);
        load_open_model();
        return;
    }
    help_error_context = static_cast<int16_t>(600 + storage_file->error);
    show_error(file_error_text(storage_file));
}

int initialise(int argc, char** argv) {
    install_critical_error_handler();
    install_keyboard_hooks();
    // Floating-point errors are read from the status flags by the evaluator;
    // no handler is needed for them.
    if (!work_objects_init()) return 0;
    if (!sheets_init()) return 0;
    install_solver_hooks();
    install_display_hooks();
    if (!init_rule_language()) return 0;
    select_attributes(!is_monochrome());
    if (!menu_buffers_init()) return 0;
    if (!help_init()) return 0;
    if (!field_editor_init()) return 0;
    storage_file = file_create();
    if (!storage_file) return 0;
    install_emergency_save();
    // --large holds whatever ZAVRIN.CFG's L says, so the model named on the
    // command line loads at its size.
    if (large_option) large_models = 1;
    int configuration_valid = read_configuration();
    if (large_option) large_models = 1;

    set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
    if (window_command('r') != 0) return 0;
    solve_pending = 0;
    paint_status_line();
    paint_key_legend();

    if (!configuration_valid) {
        show_error_message(MESSAGE_BAD_CONFIGURATION);
        return 1;
    }
    if (argc <= 1) {
        show_info_message(MESSAGE_HELP_HINT);
        place_cell_highlight();
        next_key();
        return 1;
    }
    load_argument(argv[1]);
    return 1;
}

int16_t large_option = 0;

int (*register_exit_handler)(void (*handler)()) = nullptr;
const char* exit_message = nullptr;

void restore_screen_at_exit() {
    screen_exit();
    terminal_stop();
    if (exit_message) std::fputs(exit_message, stderr);
}

static void restore_keyboard_at_exit() { remove_keyboard_hooks(); }

void run_program(int argc, char** argv) {
    exit_message = nullptr;
    clean_up_recovery_files(std::time(nullptr), argc > 1 ? argv[1] : "");  // never the model to open
    init_screen();
    if (register_exit_handler) register_exit_handler(restore_screen_at_exit);
    show_notice();
    clear_screen();
    if (register_exit_handler) register_exit_handler(restore_keyboard_at_exit);
    if (!initialise(argc, argv)) {
        exit_message = "zavrin: not enough memory to start\n";
        program_exit(1);
    }
    main_loop();
}
