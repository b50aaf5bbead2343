// Reading the help file: the header, the topic directory, a topic's block
// and related-topic tables, and the index.
//
// Every count and position is checked as it is read: a count out of range, a
// position line that is not three characters of "!" to "`", or a read that
// fails (the end of the file, a position past it) makes the reader answer 0,
// which the viewer reports as a damaged help file. A topic with more blocks or
// related topics than the tables hold keeps the first ones.
#include "screen/help/help_state.h"

#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "engine/system/text_files.h"

namespace {

// Reads a count line; 0 on a failed read.
int read_count(int* count) {
    if (!text_read_line(help.file, help.numberLine)) return 0;
    help.numberLine->cursor = 0;
    *count = text_read_integer(help.numberLine);
    return 1;
}

// Reads a position line; 0 on a failed read or a malformed code.
int read_position(int32_t* position) {
    if (!text_read_line(help.file, help.numberLine)) return 0;
    int32_t value = help_decode_position(help.numberLine->data, help.numberLine->length);
    if (value < 0) return 0;
    *position = value;
    return 1;
}

int move_to(int32_t position) { return file_seek(help.file, position); }

// Skips `count` lines (entries of the tables beyond their sizes).
int skip_lines(int count) {
    for (int i = 0; i < count; ++i)
        if (!text_read_line(help.file, help.numberLine)) return 0;
    return 1;
}

int search_directory() {
    if (!move_to(help.header[1])) return 0;
    for (int32_t i = 0; i < help.header[3]; ++i) {
        if (!text_read_line(help.file, help.line)) return 0;
        help.line->cursor = 0;
        help.topicName->cursor = 0;
        int order = text_compare(help.topicName, help.line);
        if (order == 0) {
            int32_t position;
            if (!read_position(&position)) return 0;
            if (text_compare_with(help.topicName, "!help") != 0) help.lastTopicPos = position;
            return move_to(position);
        }
        if (order < 0) return 0;  // the directory is sorted: the name is not there
        if (!skip_lines(1)) return 0;
    }
    return 0;
}

// Lays one related title out in related_text: lines of 48 columns, " ∙ "
// between titles on a line, a title that would pass the line's end (with its
// separator) moved to the next line. Returns 0 when the title does not fit
// in the text's capacity; then nothing is added.
int lay_out_title(const unsigned char* title, int length, int separated, HelpRelated* entry) {
    TextBuffer* text = help.relatedText;
    int16_t before = text->length;
    if (separated) {
        int end = text->length - 3;
        int line_end = (end / HELP_RELATED_WIDTH + 1) * HELP_RELATED_WIDTH;
        if (text->length + length > line_end) {
            text->length = static_cast<int16_t>(end);
            text_pad(text, line_end);
        }
    }
    if (text->length + length > text->capacity) {
        text->length = before;
        return 0;
    }
    entry->start = text->length;
    entry->length = static_cast<int16_t>(length);
    text_append_bytes(text, title, length);
    return 1;
}

}  // namespace

int read_help_header() {
    if (!move_to(0)) return 0;
    for (int i = 0; i < HELP_HEADER_LINES; ++i)
        if (!read_position(&help.header[i])) return 0;
    return 1;
}

int find_topic() {
    if (search_directory()) return 1;
    if (break_pending()) return 0;
    if (text_compare_with(help.topicName, "/unknown") == 0) return 0;
    text_set(help.topicName, "/unknown");
    return search_directory();
}

int load_topic() {
    help.topicPos = static_cast<int32_t>(file_tell(help.file));
    help.indexMode = 0;
    text_clear(help.relatedText);
    help.relatedCount = 0;
    help.relatedLines = 0;
    help.selected = 0;

    int blocks;
    if (!read_count(&blocks) || blocks <= 0) return 0;
    int kept = blocks < HELP_MAX_BLOCKS ? blocks : HELP_MAX_BLOCKS;
    for (int i = 0; i < kept; ++i) {
        if (break_pending()) return 0;
        if (!read_position(&help.blocks[i])) return 0;
    }
    help.blocks[kept] = HELP_END_MARK;
    if (!skip_lines(blocks - kept)) return 0;

    int related;
    if (!read_count(&related) || related < 0) return 0;
    if (related > HELP_MAX_RELATED) related = HELP_MAX_RELATED;
    int separated = 0;
    for (int i = 0; i < related; ++i) {
        if (!text_read_line(help.file, help.line)) return 0;
        HelpRelated* entry = &help.related[help.relatedCount];
        if (!read_position(&entry->position)) return 0;
        int length = help.line->length < HELP_RELATED_WIDTH ? help.line->length : HELP_RELATED_WIDTH;
        if (!lay_out_title(help.line->data, length, separated, entry)) break;
        ++help.relatedCount;
        separated = 0;
        TextBuffer* text = help.relatedText;
        if (i + 1 < related && text->length % HELP_RELATED_WIDTH != 0 && text->length + 3 <= text->capacity) {
            text_append_char(text, ' ');
            text_append_char(text, HELP_RELATED_BULLET);
            text_append_char(text, ' ');
            separated = 1;
        }
    }
    if (separated) help.relatedText->length = static_cast<int16_t>(help.relatedText->length - 3);
    help.relatedLines = static_cast<int16_t>((help.relatedText->length + HELP_RELATED_WIDTH - 1) / HELP_RELATED_WIDTH);

    help.historyCount = 0;
    return start_block(0);
}

int load_topic_at(int32_t position) {
    if (!move_to(position)) return 0;
    return load_topic();
}

int start_block(int block) {
    help.block = static_cast<int16_t>(block);
    if (!move_to(help.blocks[block])) return 0;
    int lines;
    if (!read_count(&lines) || lines <= 0) return 0;
    help.linesLeft = static_cast<int16_t>(lines);
    help.nextLine = static_cast<int32_t>(file_tell(help.file));
    return 1;
}

int read_text_line() {
    if (!text_read_line(help.file, help.line)) return 0;
    help.nextLine = static_cast<int32_t>(file_tell(help.file));
    return 1;
}

int index_screen_count() {
    if (help.indexTotal <= 0) return 1;
    return (help.indexTotal + HELP_INDEX_PER_SCREEN - 1) / HELP_INDEX_PER_SCREEN;
}

int read_index_screen() {
    int total;
    if (!move_to(help.header[4]) || !read_count(&total) || total < 0) return 0;
    help.indexTotal = static_cast<int16_t>(total > 32000 ? 32000 : total);
    if (help.indexScreen >= index_screen_count()) help.indexScreen = static_cast<int16_t>(index_screen_count() - 1);
    int first = help.indexScreen * HELP_INDEX_PER_SCREEN;
    for (int i = 0; i < first; ++i) {
        if (break_pending()) return 0;
        if (!skip_lines(2)) return 0;
    }
    int count = help.indexTotal - first;
    if (count > HELP_INDEX_PER_SCREEN) count = HELP_INDEX_PER_SCREEN;
    help.entryCount = 0;
    for (int i = 0; i < count; ++i) {
        if (break_pending()) return 0;
        if (!text_read_line(help.file, help.line)) return 0;
        HelpIndexEntry* entry = &help.entries[i];
        entry->length = help.line->length;
        draw_help_row(3 + i, help.line->data, help.line->length);
        if (!read_position(&entry->position)) return 0;
        help.entryCount = static_cast<int16_t>(i + 1);
    }
    return 1;
}
