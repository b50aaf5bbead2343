// The help viewer's session: opening the help file, the key loop, and the
// two failure messages.
//
// A session saves the screen under the window (columns 28 to 79, all rows),
// shows the chosen topic and answers keys until Q, F2 or a break. Every key
// that has no meaning sounds the low tone. When the file cannot be read as
// it should, the window is removed and message 87 waits on row 1 for a key;
// when there is no file at all, message 85 does the same.
#include "screen/help/help_viewer.h"

#include "engine/core/messages.h"
#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/chars.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"
#include "screen/help/help_state.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/speaker.h"

HelpViewer help;

namespace {

constexpr int MSG_HELP_NOT_FOUND = 85;
constexpr int MSG_HELP_DAMAGED = 87;
constexpr int WINDOW_LEFT = 28;
constexpr int WINDOW_WIDTH = 52;

uint8_t saved_window[saved_rect_bytes(WINDOW_WIDTH, 25)];

void low_beep() { tone(1); }

// Row 1 shows the message in attr_error until a key is pressed.
void show_help_failure(int message) {
    uint8_t saved_row[saved_rect_bytes(80, 1)];
    save_rect(saved_row, 0, 1, 80, 1);
    fill_rect(0, 1, 80, 1, attr_error);
    write_text(0, 1, message_string(message), attr_error);
    read_key();
    restore_rect(saved_row, 0, 1, 80, 1);
}

void remember_index_place() {
    if (!help.indexMode) return;
    help.savedIndexScreen = help.indexScreen;
    help.savedIndexEntry = help.selected;
}

// Loads the topic at `position` and shows its first screen.
int show_topic_at(int32_t position) {
    remember_index_place();
    return load_topic_at(position) && show_screen();
}

int show_index() {
    help.indexMode = 1;
    help.indexScreen = help.savedIndexScreen;
    help.selected = help.savedIndexEntry;
    return show_index_screen();
}

int show_named_topic(const char* name) {
    remember_index_place();
    text_set(help.topicName, name);
    return find_topic() && load_topic() && show_screen();
}

int last_index_screen() { return index_screen_count() - 1; }

// Next screen (PgDn, Space).
int page_down() {
    if (help.indexMode) {
        if (help.indexScreen < last_index_screen()) {
            ++help.indexScreen;
            return show_index_screen();
        }
        if (help.entryCount > 0) help.selected = static_cast<int16_t>(help.entryCount - 1);
        return 1;
    }
    if (!help.more || help.historyCount >= HELP_HISTORY_SIZE) {
        low_beep();
        return 1;
    }
    return show_screen();
}

// Previous screen (PgUp): the screen start before the one shown.
int page_up() {
    if (help.indexMode) {
        if (help.indexScreen > 0) {
            --help.indexScreen;
            return show_index_screen();
        }
        help.selected = 0;
        return 1;
    }
    if (help.historyCount < 2) {
        low_beep();
        return 1;
    }
    help.historyCount = static_cast<int16_t>(help.historyCount - 2);
    const HelpScreenStart& start = help.history[help.historyCount];
    help.nextLine = start.position;
    help.linesLeft = start.linesLeft;
    help.block = start.block;
    return show_screen();
}

int move_related(int step) {
    if (help.indexMode || help.relatedCount < 2) {
        low_beep();
        return 1;
    }
    help.selected = static_cast<int16_t>((help.selected + step + help.relatedCount) % help.relatedCount);
    return 1;
}

int move_index_entry(int step) {
    if (!help.indexMode || help.entryCount == 0) {
        low_beep();
        return 1;
    }
    int target = help.selected + step;
    if (target >= 0 && target < help.entryCount) {
        help.selected = static_cast<int16_t>(target);
        return 1;
    }
    if (step > 0 && help.indexScreen < last_index_screen()) {
        ++help.indexScreen;
        help.selected = 0;
        return show_index_screen();
    }
    if (step < 0 && help.indexScreen > 0) {
        --help.indexScreen;
        help.selected = HELP_INDEX_PER_SCREEN - 1;
        return show_index_screen();
    }
    low_beep();
    return 1;
}

int index_home_end(int to_end) {
    if (!help.indexMode) {
        low_beep();
        return 1;
    }
    help.indexScreen = static_cast<int16_t>(to_end ? last_index_screen() : 0);
    help.selected = to_end ? HELP_INDEX_PER_SCREEN - 1 : 0;
    return show_index_screen();
}

int follow_selection() {
    int32_t position;
    if (help.indexMode) {
        if (help.entryCount == 0) {
            low_beep();
            return 1;
        }
        position = help.entries[help.selected].position;
    } else {
        if (help.relatedCount == 0) {
            low_beep();
            return 1;
        }
        position = help.related[help.selected].position;
    }
    help.lastTopicPos = help.topicPos;
    return show_topic_at(position);
}

int show_last_topic() {
    int32_t position = help.lastTopicPos;
    help.lastTopicPos = help.topicPos;
    return show_topic_at(position);
}

enum class Outcome { Quit, Failed };

// Answers keys until the user quits (Quit) or a read fails (Failed).
Outcome key_loop() {
    for (;;) {
        show_selection();
        KeyCode key = read_key();
        if (key == KEY_CANCEL || break_pending()) return Outcome::Quit;
        int upper = key < 256 ? to_upper(key) : 0;
        int ok = 1;
        if (key == KEY_PGDN || key == ' ')
            ok = page_down();
        else if (key == KEY_PGUP)
            ok = page_up();
        else if (key == KEY_RIGHT)
            ok = move_related(1);
        else if (key == KEY_LEFT)
            ok = move_related(-1);
        else if (key == KEY_DOWN)
            ok = move_index_entry(1);
        else if (key == KEY_UP)
            ok = move_index_entry(-1);
        else if (key == KEY_ENTER)
            ok = follow_selection();
        else if (upper == 'L')
            ok = show_last_topic();
        else if (upper == 'I')
            ok = (remember_index_place(), show_index());
        else if (key == KEY_HOME)
            ok = index_home_end(0);
        else if (key == KEY_END)
            ok = index_home_end(1);
        else if (key == KEY_F1 || key == KEY_HELP || key == '?')
            ok = show_named_topic("!help");
        else if (upper == 'Q' || key == KEY_F2)
            return Outcome::Quit;
        else
            low_beep();
        if (!ok) return Outcome::Failed;
    }
}

// One session: open the file, show the topic, answer keys, restore.
void show_help(const char* topic_name) {
    text_set(help.line, "ZAVRIN");
    if (!text_open_file(help.file, help.line, EXT_HELP, ACCESS_EXISTING, MODE_TEXT)) {
        show_help_failure(MSG_HELP_NOT_FOUND);
        return;
    }
    if (!read_help_header()) {
        file_close(help.file);
        if (!break_pending()) show_help_failure(MSG_HELP_DAMAGED);
        return;
    }
    save_rect(saved_window, WINDOW_LEFT, 0, WINDOW_WIDTH, 25);
    draw_help_frame();
    help.indexMode = 0;
    text_set(help.topicName, topic_name);
    Outcome outcome = find_topic() && load_topic() && show_screen() ? key_loop() : Outcome::Failed;
    remember_index_place();
    help.indexMode = 0;
    hide_highlight();
    file_close(help.file);
    restore_rect(saved_window, WINDOW_LEFT, 0, WINDOW_WIDTH, 25);
    if (outcome == Outcome::Failed && !break_pending()) show_help_failure(MSG_HELP_DAMAGED);
}

}  // namespace

int help_init() {
    FileHandle* file = file_create();
    TextBuffer* name = text_create(HELP_NAME_CAPACITY);
    TextBuffer* line = text_create(82);
    TextBuffer* number = text_create(10);
    TextBuffer* related = text_create(HELP_RELATED_CAPACITY);
    if (!file || !name || !line || !number || !related) {
        file_free(file);
        text_free(name);
        text_free(line);
        text_free(number);
        text_free(related);
        return 0;
    }
    help.file = file;
    help.topicName = name;
    help.line = line;
    help.numberLine = number;
    help.relatedText = related;
    return 1;
}

void help_reset_state() { help = HelpViewer{}; }

void open_help_topic(const char* topic_name) {
    if (!help.file && !help_init()) return;
    // The caller's output position is kept, as the screen under the window is.
    int16_t column = output_column, row = output_row;
    show_help(topic_name);
    set_output_position(column, row);
}
