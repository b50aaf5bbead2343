// Text buffers on the screen: whole, as a field, split in two attributes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text.h"
#include "engine/system/memory.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/text_show.h"

namespace {

class TextShow : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        headless_start();
        b = text_create(100);
    }
    void TearDown() override { text_free(b); }
    TextBuffer* b = nullptr;
};

TEST_F(TextShow, WholeTextAtAPlace) {
    text_set(b, "Loading MODEL.QV");
    // The text is 16 characters long, so it takes columns 3 to 18 in attribute 0x17. The rest of
    // the row keeps 0x07, which gives the runs 3 + 16 + 61 = 80, and the output column ends right
    // after the text, at 3 + 16 = 19.
    text_show(3, 1, b, 0x17);
    EXPECT_EQ(screen_text_row(1).substr(0, 22), "   Loading MODEL.QV   ");
    EXPECT_EQ(screen_attr_row(1), "07x3 17x16 07x61");
    EXPECT_EQ(output_column, 19);
}

TEST_F(TextShow, FieldFillsItsWidthAndCutsLongerText) {
    struct Case {
        const char* text;
        int column, width, start;
        std::string row_start;  // the first 16 columns
    } cases[] = {
        {"abc", 2, 6, 0, "  abc           "},
        {"abcdefghij", 2, 6, 0, "  abcdef        "},
        {"abcdefghij", 2, 6, 4, "  efghij        "},
        {"abc", 2, 6, 3, "                "},
        {"", 0, 4, 0, "                "},
    };
    // The attribute row is built from the case itself: the field's width in 0x17 and the rest of
    // the 80 columns in 0x07. For column 2 and width 6 that is "07x2 17x6 07x72", and the leading
    // run is left out when the field starts at column 0. The field is coloured in full even when
    // the start offset is past the text, as in the case "abc" from 3.
    for (const Case& c : cases) {
        clear_screen();
        text_set(b, c.text);
        text_show_field(c.column, 1, c.width, b, c.start, -1, 0x17);
        EXPECT_EQ(screen_text_row(1).substr(0, 16), c.row_start) << c.text << " from " << c.start;
        std::string attrs = c.column ? "07x" + std::to_string(c.column) + " " : "";
        attrs += "17x" + std::to_string(c.width) + " 07x" + std::to_string(80 - c.column - c.width);
        EXPECT_EQ(screen_attr_row(1), attrs) << c.text;
    }
}

TEST_F(TextShow, FieldLeavesTheOutputPositionAtTheCursorOffset) {
    text_set(b, "value");
    // The cursor offset counts from the field's column, so offset 3 puts the output column at 10 +
    // 3 = 13.
    text_show_field(10, 1, 20, b, 0, 3, 0x07);
    EXPECT_EQ(output_column, 13);
    EXPECT_EQ(output_row, 1);
    text_show_field(10, 1, 20, b, 0, 20, 0x07);
    EXPECT_EQ(output_column, 30) << "an offset equal to the width is allowed";
    // The output position is reset first, so the last check cannot pass on a value left over from
    // the call before.
    set_output_position(0, 0);
    text_show_field(10, 1, 20, b, 0, 21, 0x07);
    EXPECT_NE(output_column, 31) << "beyond the width the cursor is not placed";
}

TEST_F(TextShow, SplitLineInTwoAttributes) {
    text_set(b, "(3n) Name: x");
    // The first 11 columns take 0x02 and the other 73 - 11 = 62 take 0x03. The 7 columns past the
    // given width keep 0x07.
    text_show_split(0, 73, b, 0x02, 11, 0x03);
    EXPECT_EQ(screen_text_row(0).substr(0, 14), "(3n) Name: x  ");
    EXPECT_EQ(screen_attr_row(0), "02x11 03x62 07x7");
}

TEST_F(TextShow, SplitBeyondTheTextStillFillsBothParts) {
    text_set(b, "ab");
    // The split is measured in columns, not in characters of the text, so both parts are coloured
    // though "ab" fills only 2 of the 5.
    text_show_split(0, 20, b, 0x02, 5, 0x03);
    EXPECT_EQ(screen_text_row(0).substr(0, 20), "ab                  ");
    EXPECT_EQ(screen_attr_row(0), "02x5 03x15 07x60");
}

TEST_F(TextShow, SplitAtZeroIsOneField) {
    text_set(b, "input");
    // With a split of 0, all 80 columns take the first attribute, 0x07, and 0x17 appears nowhere.
    text_show_split(1, 80, b, 0x07, 0, 0x17);
    EXPECT_EQ(screen_attr_row(1), "07x80");
    EXPECT_EQ(screen_text_row(1).substr(0, 6), "input ");
}

TEST(ScreenDump, TextAndAttributesOfTheWholeScreen) {
    headless_start();
    const uint8_t enter[] = {'P', 'r', 'e', 's', 's', ' ', 0x11, 0xC4, 0xD9};
    write_text(0, 1, enter, 9, 0x17);
    std::string dump = screen_text_dump();
    // The dump is UTF-8, so "Press " (6 bytes) plus the three drawing characters (3 bytes each) is
    // exactly 15 bytes, taken from the start of the second line.
    EXPECT_EQ(dump.substr(dump.find('\n') + 1, 15), "Press ◄─┘");
    int lines = 0;
    for (char c : dump) lines += c == '\n';
    // The dump ends each of the 25 screen rows with a newline.
    EXPECT_EQ(lines, 25);
    std::string attrs = screen_attr_dump();
    // Row 0 is untouched, and row 1 has the 9 written cells in 0x17. The 18 characters reach the
    // first character of row 2's line.
    EXPECT_EQ(attrs.substr(0, 18), "07x80\n17x9 07x71\n0");
}

}  // namespace
