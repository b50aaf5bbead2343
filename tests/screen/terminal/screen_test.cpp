// The text screen's drawing operations on the cell buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/screen_buffer.h"

namespace {

// Each test starts from the screen headless_start gives. Later expectations assume every cell has
// attribute 0x07, for example row 0 reading "07x80" without any clear.
class Screen : public ::testing::Test {
protected:
    void SetUp() override { headless_start(); }
};

// Reads the cell characters of one row, each as a single byte.
std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < SCREEN_COLUMNS; ++c) s += static_cast<char>(cell_char(c, row));
    return s;
}

// screen_attr_row describes a row as runs of hex attribute and count, for example "07x8 03x2" for
// 8 cells of 07 then 2 of 03. Clearing must return every cell to 07, hide the cursor at
// CURSOR_HIDDEN_ROW and put the output position back to 0,0.
TEST_F(Screen, ClearFillsBlanksInPlainAttributeAndHidesCursor) {
    write_text(3, 4, "abc", 0x1E);
    set_output_position(5, 5);
    place_cursor();
    clear_screen();
    for (int r = 0; r < SCREEN_ROWS; ++r) EXPECT_EQ(screen_attr_row(r), "07x80") << "row " << r;
    EXPECT_EQ(row_text(4), std::string(80, ' '));
    EXPECT_EQ(cursor_row, CURSOR_HIDDEN_ROW);
    EXPECT_EQ(output_column, 0);
    EXPECT_EQ(output_row, 0);
}

// From column 77, only "abc" fits. The rest is clipped instead of wrapping, yet the output column
// still advances by all 6 to 83. A negative column continues from 83, where nothing can show, and
// it counts on to 86.
TEST_F(Screen, WriteTextClipsAtTheRightEdgeAndKeepsCounting) {
    write_text(77, 2, "abcdef", 0x17);
    EXPECT_EQ(row_text(2).substr(77), "abc");
    EXPECT_EQ(row_text(3), std::string(80, ' ')) << "nothing wraps onto the next row";
    EXPECT_EQ(output_column, 83);
    write_text(-3, 5, "xyz", 0x17);  // a negative column means the output position
    EXPECT_EQ(output_column, 86);
    EXPECT_EQ(row_text(2).substr(77), "abc");
}

// Row 25 and column 80 lie off the screen. A -1,-1 write continues at the output row, which is
// still 25. A 5 by 5 fill at -5,-5 covers no cell. A 10 by 10 fill at 78,24 is clipped to the two
// cells 78 and 79 of row 24, and cell 77 keeps 07.
TEST_F(Screen, WritesOutsideTheScreenTouchNothing) {
    const std::vector<uint8_t> before(video_memory, video_memory + SCREEN_BYTES);
    write_text(0, 25, "below", 0x17);
    write_char(80, 0, 'x', 0x17);
    write_text(-1, -1, "more", 0x17);  // still below the screen
    fill_rect(-5, -5, 5, 5, 0x47);
    EXPECT_EQ(std::vector<uint8_t>(video_memory, video_memory + SCREEN_BYTES), before);
    fill_rect(78, 24, 10, 10, 0x47);
    EXPECT_EQ(cell_attr(78, 24), 0x47);
    EXPECT_EQ(cell_attr(79, 24), 0x47);
    EXPECT_EQ(cell_attr(77, 24), 0x07);
    EXPECT_EQ(screen_attr_row(0), "07x80");
}

// "Page " ends at column 15, and "12" continues to 17. A negative column takes the whole output
// position, row included, so the '!' lands on row 3 at column 17 although row 0 is passed. That
// leaves the output column at 18.
TEST_F(Screen, NegativeCoordinatesContinueWhereThePreviousWriteEnded) {
    write_text(10, 3, "Page ", 0x17);
    write_text(-1, -1, "12", 0x17);
    write_char(-1, 0, '!', 0x17);
    EXPECT_EQ(row_text(3).substr(10, 8), "Page 12!");
    EXPECT_EQ(output_column, 18);
}

// The bar covers columns 10 to 14. The write puts 03 in columns 8 to 17, but the five cells under
// the bar show the swapped 30. Hiding the bar swaps back exactly those five.
TEST_F(Screen, WritesUnderTheHighlightSwapExactlyTheCellsInsideTheSpan) {
    set_highlight(10, 5, 5);  // columns 10-14
    show_highlight();
    write_text(8, 5, "abcdefghij", 0x03);  // columns 8-17
    EXPECT_EQ(screen_attr_row(5), "07x8 03x2 30x5 03x3 07x62");
    hide_highlight();
    EXPECT_EQ(screen_attr_row(5), "07x8 03x10 07x62");
    EXPECT_EQ(row_text(5).substr(8, 10), "abcdefghij");
}

// The fill gives 0x17 to rows 5 to 7, but row 6 lies under a full-width bar, so it shows the
// swapped 71.
TEST_F(Screen, FillAcrossTheHighlightRowLeavesOtherRowsInTheGivenAttribute) {
    set_highlight(0, 6, 80);
    show_highlight();
    fill_rect(0, 5, 80, 3, 0x17);
    EXPECT_EQ(screen_attr_row(5), "17x80");
    EXPECT_EQ(screen_attr_row(6), "71x80");
    EXPECT_EQ(screen_attr_row(7), "17x80");
}

// Showing or hiding twice must be a no-op the second time. Otherwise the cells would swap back and
// forth.
TEST_F(Screen, ShowTwiceDoesNotSwapBack) {
    fill_rect(0, 2, 80, 1, 0x03);
    set_highlight(4, 2, 3);
    show_highlight();
    show_highlight();
    EXPECT_EQ(screen_attr_row(2), "03x4 30x3 03x73");
    hide_highlight();
    hide_highlight();
    EXPECT_EQ(screen_attr_row(2), "03x80");
}

// Moving the bar restores the old cells and leaves the new bar hidden until show_highlight.
TEST_F(Screen, SetHighlightHidesTheOldBarAndDoesNotShowTheNewOne) {
    fill_rect(0, 2, 80, 2, 0x03);
    set_highlight(0, 2, 10);
    show_highlight();
    set_highlight(0, 3, 10);
    EXPECT_EQ(screen_attr_row(2), "03x80");
    EXPECT_EQ(screen_attr_row(3), "03x80");
    EXPECT_EQ(highlight_on, 0);
}

// Forgetting drops the bar's record without swapping back, so the cells keep 30. A later write
// there is no longer swapped, as column 0 shows with 03.
TEST_F(Screen, ForgetHighlightLeavesTheCellsAlone) {
    fill_rect(0, 2, 80, 1, 0x03);
    set_highlight(0, 2, 10);
    show_highlight();
    forget_highlight();
    EXPECT_EQ(screen_attr_row(2), "30x10 03x70");
    write_text(0, 2, "x", 0x03);  // no longer under a bar
    EXPECT_EQ(screen_attr_row(2), "03x1 30x9 03x70");
}

// save_rect hides the bar before copying, which is why highlight_on reads 0 afterwards. The saved
// block holds the plain cells. restore_rect writes them back and shows the bar again at its
// recorded place, row 4. A bar moved to row 10 in between is replaced. Hiding afterwards acts on
// row 4, the bar that was recorded.
TEST_F(Screen, SaveAndRestoreBringBackCellsAndBarAfterItMoved) {
    fill_rect(28, 0, 52, 25, 0x03);
    write_text(30, 4, "field", 0x03);
    set_highlight(30, 4, 5);
    show_highlight();
    std::vector<uint8_t> saved(saved_rect_bytes(52, 25));
    save_rect(saved.data(), 28, 0, 52, 25);
    EXPECT_EQ(highlight_on, 0);
    fill_rect(28, 0, 52, 25, 0x17);  // the help window over it
    write_text(30, 4, "help!", 0x17);
    set_highlight(40, 10, 3);
    show_highlight();
    hide_highlight();
    restore_rect(saved.data(), 28, 0, 52, 25);
    EXPECT_EQ(row_text(4).substr(30, 5), "field");
    EXPECT_EQ(screen_attr_row(4), "07x28 03x2 30x5 03x45");
    EXPECT_EQ(screen_attr_row(10), "07x28 03x52");
    EXPECT_EQ(highlight_on, 1);
    EXPECT_EQ(highlight_row, 4);
    hide_highlight();  // the restored bar is the one recorded
    EXPECT_EQ(screen_attr_row(4), "07x28 03x52");
}

// Column 0 of rows 2 to 7 starts as c d e f g h. Moving rows 2-5 down to 3-6 gives "ccdefh", and
// moving 3-6 back up to 2-5 gives "cdeffh". Both results need an overlap-aware copy; a naive
// forward copy downward would smear the first row instead.
TEST_F(Screen, MoveRowsCopiesOverlappingBlocksInBothDirections) {
    for (int r = 2; r < 8; ++r) write_char(0, r, 'a' + r, 0x03);
    move_rows(0, 2, 80, 4, 3);  // down by one: rows 2-5 to 3-6
    std::string down;
    for (int r = 2; r < 8; ++r) down += static_cast<char>(cell_char(0, r));
    EXPECT_EQ(down, "ccdefh");
    move_rows(0, 3, 80, 4, 2);  // and back up
    std::string up;
    for (int r = 2; r < 8; ++r) up += static_cast<char>(cell_char(0, r));
    EXPECT_EQ(up, "cdeffh");
}

// The bar is hidden before the copy, so swapped attributes are not carried along. Both the source
// row 2 and the target row 4 read 03.
TEST_F(Screen, MoveRowsHidesTheHighlightFirst) {
    fill_rect(0, 2, 80, 3, 0x03);
    set_highlight(0, 2, 80);
    show_highlight();
    move_rows(0, 2, 80, 1, 4);
    EXPECT_EQ(highlight_on, 0);
    EXPECT_EQ(screen_attr_row(2), "03x80");
    EXPECT_EQ(screen_attr_row(4), "03x80");
}

// place_cursor takes the output position left by the write: column 5 plus the 3 characters gives
// column 8.
TEST_F(Screen, CursorFollowsTheOutputPosition) {
    write_text(5, 7, "abc", 0x07);
    place_cursor();
    EXPECT_EQ(cursor_column, 8);
    EXPECT_EQ(cursor_row, 7);
    EXPECT_TRUE(cursor_visible());
    hide_cursor();
    EXPECT_FALSE(cursor_visible());
}

// The nine attributes are compared position by position against the colour set and then the
// monochrome set. In monochrome, only attr_marked (0x70) and attr_key (0x0F) differ from plain 07.
TEST(Attributes, TheTwoSetsAsTheDisplayNeedsThem) {
    select_attributes(1);
    EXPECT_EQ(colour_mode, 1);
    const uint8_t colour[] = {attr_message, attr_menu, attr_label, attr_error, attr_data,
                              attr_marked,  attr_key,  attr_low,   attr_input};
    const uint8_t colour_expected[] = {0x17, 0x17, 0x02, 0x47, 0x03, 0x30, 0x1E, 0x0D, 0x07};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(colour[i], colour_expected[i]) << "attribute " << i;
    select_attributes(0);
    EXPECT_EQ(colour_mode, 0);
    const uint8_t mono[] = {attr_message, attr_menu, attr_label, attr_error, attr_data,
                            attr_marked,  attr_key,  attr_low,   attr_input};
    const uint8_t mono_expected[] = {0x07, 0x07, 0x07, 0x07, 0x07, 0x70, 0x0F, 0x07, 0x07};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(mono[i], mono_expected[i]) << "attribute " << i;
}

// headless_start(1) starts a colour display and headless_start(0) a monochrome one. On the colour
// display, NO_COLOR forces monochrome only when it is non-empty. init_screen sets snow_check to 0
// on the monochrome display and to 1 on the colour one.
TEST(Attributes, MonochromeFromTheDisplayOrNoColor) {
    headless_start(1);
    // Clears any NO_COLOR set outside the test so the first answer depends on the display alone.
    unsetenv("NO_COLOR");
    EXPECT_EQ(is_monochrome(), 0);
    setenv("NO_COLOR", "", 1);
    EXPECT_EQ(is_monochrome(), 0) << "an empty NO_COLOR does not count";
    setenv("NO_COLOR", "1", 1);
    EXPECT_EQ(is_monochrome(), 1);
    unsetenv("NO_COLOR");
    headless_start(0);
    EXPECT_EQ(is_monochrome(), 1);
    init_screen();
    EXPECT_EQ(snow_check, 0) << "never 1 on a monochrome display";
    headless_start(1);
    init_screen();
    EXPECT_EQ(snow_check, 1);
}

}  // namespace
