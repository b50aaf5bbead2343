// Drawing the help window: the frame with its key legend, the text rows of a
// topic screen with "(More)", the related topics under their separator, the
// index screens, and the highlight on the selected entry.
//
// The window is 52 columns wide from column 28 and fills all 25 rows: row 0
// the top border, row 1 the legend, row 2 a separator, rows 3 to 23 text (or
// text, then the "Related Topics" separator and the related lines at the
// bottom), row 24 the bottom border; everything in attr_menu except the key
// names of the legend and "(More)", which are in attr_key.
#include "screen/help/help_state.h"
#include "screen/help/viewer_frame.h"

#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"

static_assert(HELP_TEXT_WIDTH == VIEWER_TEXT_WIDTH);

namespace {

constexpr int LEFT = VIEWER_LEFT;
constexpr int WIDTH = VIEWER_WIDTH;
constexpr int RIGHT = LEFT + WIDTH - 1;
constexpr int TEXT_COLUMN = VIEWER_TEXT_COLUMN;
constexpr int FIRST_TEXT_ROW = VIEWER_FIRST_TEXT_ROW;
constexpr int LAST_TEXT_ROW = VIEWER_LAST_TEXT_ROW;
constexpr int MORE_COLUMN = VIEWER_MORE_COLUMN;

constexpr unsigned char V_LINE = 0xB3, H_LINE = 0xC4, DOUBLE_H = 0xCD;
constexpr unsigned char TOP_LEFT = 0xDA, TOP_RIGHT = 0xBF, BOTTOM_LEFT = 0xC0, BOTTOM_RIGHT = 0xD9;
constexpr unsigned char TEE_LEFT = 0xC3, TEE_RIGHT = 0xB4, DOUBLE_TEE_LEFT = 0xC6, DOUBLE_TEE_RIGHT = 0xB5;

// The legend of row 1: pieces separated by byte 1, alternately in attr_key
// and attr_menu, beginning with attr_key.
const char help_legend[] = "PgDn   PgUp   L\1ast topic   \1I\1ndex   \1F1   Q\1uit";

void draw_border(int row, unsigned char left, unsigned char fill, unsigned char right) {
    write_char(LEFT, row, left, attr_menu);
    for (int column = LEFT + 1; column < RIGHT; ++column) write_char(column, row, fill, attr_menu);
    write_char(RIGHT, row, right, attr_menu);
}

// A title centred in the top border between blanks, as " Related Topics "
// is in its separator.
void draw_title(const char* title) {
    int length = 0;
    while (title[length]) ++length;
    int column = LEFT + 1 + (WIDTH - 2 - (length + 2)) / 2;
    write_char(column++, 0, ' ', attr_menu);
    write_text(column, 0, title, attr_menu);
    write_char(column + length, 0, ' ', attr_menu);
}

void draw_legend(const char* legend) {
    set_output_position(31, 1);
    int key = 1;
    for (const char* p = legend; *p; ++p) {
        if (*p == '\1') {
            key = !key;
            continue;
        }
        write_char(-1, -1, static_cast<unsigned char>(*p), key ? attr_key : attr_menu);
    }
}

// The last text row: the row above the related topics' separator, or row 23.
int last_text_row() { return help.relatedCount > 0 ? LAST_TEXT_ROW - 1 - help.relatedLines : LAST_TEXT_ROW; }

void blank_rows(int from, int to, int more) {
    for (int row = from; row <= to; ++row) draw_help_row(row, nullptr, 0);
    if (more && to >= FIRST_TEXT_ROW) draw_viewer_more(to);
}

void draw_related() {
    int separator = LAST_TEXT_ROW - help.relatedLines;
    static const char title[] = " Related Topics ";
    int title_length = sizeof title - 1;
    int inner = WIDTH - 2;
    int left_fill = (inner - title_length) / 2;
    write_char(LEFT, separator, DOUBLE_TEE_LEFT, attr_menu);
    int column = LEFT + 1;
    for (int i = 0; i < left_fill; ++i) write_char(column++, separator, DOUBLE_H, attr_menu);
    write_text(column, separator, title, attr_menu);
    column += title_length;
    while (column < RIGHT) write_char(column++, separator, DOUBLE_H, attr_menu);
    write_char(RIGHT, separator, DOUBLE_TEE_RIGHT, attr_menu);

    const TextBuffer* text = help.relatedText;
    for (int line = 0; line < help.relatedLines; ++line) {
        int row = separator + 1 + line;
        draw_help_row(row, nullptr, 0);
        int start = line * HELP_RELATED_WIDTH;
        int length = text->length - start;
        if (length > HELP_RELATED_WIDTH) length = HELP_RELATED_WIDTH;
        if (length > 0) write_text(TEXT_COLUMN, row, text->data + start, length, attr_menu);
    }
}

}  // namespace

void draw_viewer_row(int row, const unsigned char* text, int length) {
    write_char(LEFT, row, V_LINE, attr_menu);
    fill_rect(LEFT + 1, row, WIDTH - 2, 1, attr_menu);
    if (length > VIEWER_TEXT_WIDTH) length = VIEWER_TEXT_WIDTH;
    if (text && length > 0) write_text(TEXT_COLUMN, row, text, length, attr_menu);
    write_char(RIGHT, row, V_LINE, attr_menu);
}

void draw_viewer_more(int row) { write_text(MORE_COLUMN, row, "(More)", attr_key); }

void draw_viewer_frame(const char* legend, const char* title) {
    draw_border(0, TOP_LEFT, H_LINE, TOP_RIGHT);
    if (title) draw_title(title);
    for (int row = 1; row <= LAST_TEXT_ROW; ++row) draw_viewer_row(row, nullptr, 0);
    draw_border(2, TEE_LEFT, H_LINE, TEE_RIGHT);
    draw_border(24, BOTTOM_LEFT, H_LINE, BOTTOM_RIGHT);
    draw_legend(legend);
}

void draw_help_row(int row, const unsigned char* text, int length) { draw_viewer_row(row, text, length); }

void draw_help_frame() { draw_viewer_frame(help_legend, nullptr); }

int show_screen() {
    if (help.historyCount < HELP_HISTORY_SIZE) {
        HelpScreenStart* start = &help.history[help.historyCount++];
        start->position = help.nextLine;
        start->linesLeft = help.linesLeft;
        start->block = help.block;
    }
    int row = FIRST_TEXT_ROW;
    int room = help.relatedCount > 0 ? 19 - help.relatedLines : 20;
    help.more = 0;
    if (help.blocks[help.block] != HELP_END_MARK && !file_seek(help.file, help.nextLine)) return 0;
    for (;;) {
        if (break_pending()) return 0;
        if (help.blocks[help.block] == HELP_END_MARK) break;
        int last = help.blocks[help.block + 1] == HELP_END_MARK;
        int shown = help.linesLeft <= room + last ? help.linesLeft : (room > 0 ? room : 0);
        for (int i = 0; i < shown; ++i) {
            if (!read_text_line()) return 0;
            draw_help_row(row++, help.line->data, help.line->length);
        }
        if (shown < help.linesLeft) {
            help.linesLeft = static_cast<int16_t>(help.linesLeft - shown);
            help.more = 1;
            break;
        }
        room -= shown;
        ++help.block;
        if (help.blocks[help.block] != HELP_END_MARK && !start_block(help.block)) return 0;
    }
    blank_rows(row, last_text_row(), help.more);
    if (help.relatedCount > 0) draw_related();
    return 1;
}

int show_index_screen() {
    if (!read_index_screen()) return 0;
    int more = help.indexScreen + 1 < index_screen_count();
    blank_rows(FIRST_TEXT_ROW + help.entryCount, LAST_TEXT_ROW, more);
    if (help.selected >= help.entryCount) help.selected = static_cast<int16_t>(help.entryCount > 0 ? help.entryCount - 1 : 0);
    return 1;
}

void show_selection() {
    if (help.indexMode) {
        if (help.entryCount == 0) {
            hide_highlight();
            return;
        }
        int width = help.entries[help.selected].length;
        if (width > HELP_TEXT_WIDTH) width = HELP_TEXT_WIDTH;
        set_highlight(TEXT_COLUMN, FIRST_TEXT_ROW + help.selected, width > 0 ? width : 1);
        show_highlight();
        return;
    }
    if (help.relatedCount == 0) {
        hide_highlight();
        return;
    }
    const HelpRelated& entry = help.related[help.selected];
    int base = 24 - help.relatedLines;
    set_highlight(TEXT_COLUMN + entry.start % HELP_RELATED_WIDTH, base + entry.start / HELP_RELATED_WIDTH,
                  entry.length > 0 ? entry.length : 1);
    show_highlight();
}
