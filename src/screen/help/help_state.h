// The help viewer's state, shared by its reading, drawing and key handling.
//
// One viewer exists for the whole run. Its tables have fixed sizes (19 block
// positions, 20 related topics, 20 index entries on a screen, a history of
// HELP_HISTORY_SIZE screens); every reader and every key checks against
// them, so a help file that asks for more is shown only as far as the
// tables reach and is never read or written past their ends.
#pragma once

#include <cstdint>

#include "screen/help/help_format.h"

struct FileHandle;
struct TextBuffer;

constexpr int32_t HELP_END_MARK = -1;  // after the last block position

struct HelpRelated {
    int16_t length;  // title length (at most 48)
    int16_t start;   // start column in related_text
    int32_t position;
};

struct HelpIndexEntry {
    int16_t length;  // title length
    int32_t position;
};

struct HelpScreenStart {
    int32_t position;  // file position of the next line of the block
    int16_t linesLeft;
    int16_t block;
};

struct HelpViewer {
    FileHandle* file;
    TextBuffer* topicName;    // 8
    TextBuffer* line;         // 82: every line read
    TextBuffer* numberLine;   // 10: count and position lines
    TextBuffer* relatedText;  // 144: the related titles in lines of 48 columns
    int32_t header[HELP_HEADER_LINES];

    int32_t topicPos;
    int32_t lastTopicPos;

    // The current topic's blocks, the block being shown and its lines left;
    // nextLine is where the next text line of the block begins.
    int32_t blocks[HELP_MAX_BLOCKS + 1];
    int16_t block;
    int16_t linesLeft;
    int32_t nextLine;
    int16_t more;  // text follows the last line shown

    HelpRelated related[HELP_MAX_RELATED];
    int16_t relatedCount;
    int16_t relatedLines;

    int16_t indexMode;
    HelpIndexEntry entries[HELP_INDEX_PER_SCREEN];
    int16_t entryCount;   // entries on the index screen shown
    int16_t indexTotal;   // entries in the whole index
    int16_t indexScreen;
    // Where the index was left, to return there with I.
    int16_t savedIndexScreen;
    int16_t savedIndexEntry;

    int16_t selected;  // related topic or index entry (row on the index screen)

    HelpScreenStart history[HELP_HISTORY_SIZE];
    int16_t historyCount;
};

extern HelpViewer help;

// ---- Reading the help file (help_file.cpp). Each returns 1, or 0 on a
// failed read, a bad count or position, or a pending break.

// Reads the six header positions at the start of the file.
int read_help_header();
// Finds topicName in the directory, falling back on "/unknown", and moves
// the file to the topic. Sets lastTopicPos unless the name is "!help".
int find_topic();
// Reads the topic at the file's position: its blocks and related topics,
// and readies block 0 with an empty history.
int load_topic();
// Moves to `position` and loads the topic there.
int load_topic_at(int32_t position);
// Moves to the first line of block `block` and reads its line count.
int start_block(int block);
// Reads one text line into help.line.
int read_text_line();
// Reads the index screen help.indexScreen's entries into help.entries,
// drawing each title (row 3 on) as it goes; reads the index size first.
int read_index_screen();
// The number of index screens (at least 1).
int index_screen_count();

// ---- Drawing (help_screen.cpp).

// The frame and the key legend of the window.
void draw_help_frame();
// Shows the next screen of the topic from the current block and line,
// pushing its start on the history. 0 on failure.
int show_screen();
// Shows the index screen help.indexScreen; 0 on failure.
int show_index_screen();
// Marks the selected related topic or index entry with the cell highlight,
// or hides the highlight when there is none.
void show_selection();
// Draws one framed text row of the window: the bytes cut to 49 characters.
void draw_help_row(int row, const unsigned char* text, int length);
