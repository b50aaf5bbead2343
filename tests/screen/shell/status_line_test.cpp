// The status line (position, field title and content, free memory, "OK" or
// "F9") and the message line operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/work_objects.h"
#include "engine/system/memory.h"
#include "screen/shell/command_keys.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

// Removes only trailing blanks, so the tests can compare fields that are padded to their width.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class StatusLine : public ShellDirect {};

// Columns 0-72 hold the position and field, 73-77 hold the memory figure, and 78-79 hold the mark.
// mark_changed turns "OK" into "F9", and the attribute runs 11+62+7 cover all 80 columns.
TEST_F(StatusLine, PositionTitleMemoryAndSolveMark) {
    paint_status_line();
    std::string line = screen_text_row(0);
    EXPECT_EQ(trimmed(line.substr(0, 73)), "(1r) Rule:");
    EXPECT_EQ(line.substr(73, 5), free_memory_text());
    EXPECT_EQ(line.substr(78), "OK");
    mark_changed();
    paint_status_line();
    EXPECT_EQ(screen_text_row(0).substr(78), "F9");
    EXPECT_EQ(screen_attr_row(0), "02x11 03x62 02x7");
}

TEST_F(StatusLine, MemoryFigureIsLeftAlignedInThreeColumns) {
    // Fill the arena until fewer than 40 KB are left, to see a two-digit figure.
    std::vector<void*> blocks;
    while (heap_free_blocks() / 4 >= 40) blocks.push_back(alloc_zeroed(1024));
    paint_status_line();
    std::string figure = screen_text_row(0).substr(73, 5);
    // The figure is a blank, two digits, a blank of padding to fill three columns, and then '/'.
    EXPECT_EQ(figure[0], ' ');
    EXPECT_EQ(figure[3], ' ');
    EXPECT_EQ(figure[4], '/');
    EXPECT_EQ(figure, free_memory_text());
}

// A growing arena (large models) can have more free than three columns of
// kilobytes hold; the figure then names its unit.
TEST_F(StatusLine, FreeMemoryFigureAtEverySize) {
    // Below 1000 the kilobytes are shown as they are. From 1000 on, megabytes are rounded:
    // 1535/1024 is about 1.499 and gives 1M, while 1536 gives 2M. 101888/1024 is 99.5, which would
    // round to 100, so the figure becomes <1G until 1048576. Gigabytes stop at 99G.
    struct Case {
        std::size_t kilobytes;
        const char* text;
    } cases[] = {
        {1, "1"},          {597, "597"},         {999, "999"},           {1000, "1M"},
        {1535, "1M"},      {1536, "2M"},         {101887, "99M"},        {101888, "<1G"},
        {1048575, "<1G"},  {1048576, "1G"},      {5u * 1048576, "5G"},   {500u * 1048576, "99G"},
    };
    for (const Case& c : cases) {
        // append_free_memory_figure appends, so the buffer is cleared before each case.
        text_clear(scratch_text);
        append_free_memory_figure(scratch_text, c.kilobytes);
        EXPECT_EQ(std::string(text_chars(scratch_text), scratch_text->length), c.text) << c.kilobytes;
    }
}

TEST_F(StatusLine, LowAndOutOfMemory) {
    std::vector<void*> blocks;
    // Allocation stops with fewer than four free blocks left, which is the range the line marks as
    // LOW.
    while (heap_free_blocks() >= 4) {
        void* block = alloc_zeroed(256);
        if (!block) break;
        blocks.push_back(block);
    }
    // Guards the LOW check: if no block were left, the line would already read OUT.
    ASSERT_GT(heap_free_blocks(), 0u);
    paint_status_line();
    EXPECT_EQ(screen_text_row(0).substr(73), " LOW OK");
    EXPECT_EQ(screen_attr_row(0), "02x11 03x62 0Dx5 02x2");
    // Sizes go from large to small, so the final 1-byte requests take the last fragments and the
    // free count reaches 0.
    for (std::size_t size : {256, 64, 16, 1})
        while (void* block = alloc_zeroed(size)) blocks.push_back(block);
    ASSERT_EQ(heap_free_blocks(), 0u);
    paint_status_line();
    EXPECT_EQ(screen_text_row(0).substr(73), " OUT OK");
    EXPECT_EQ(screen_attr_row(0), "02x11 03x62 47x5 02x2");
}

TEST_F(StatusLine, MonochromeLineIsPlain) {
    // Selecting attribute set 0 makes the whole row one plain run, while the text stays the same.
    select_attributes(0);
    paint_status_line();
    EXPECT_EQ(screen_attr_row(0), "07x80");
    EXPECT_EQ(trimmed(screen_text_row(0).substr(0, 73)), "(1r) Rule:");
    EXPECT_EQ(screen_text_row(0).substr(73), free_memory_text() + "OK");
}

TEST_F(StatusLine, KeyLegend) {
    paint_key_legend();
    EXPECT_EQ(screen_text_row(24),
              "  F1 Help  F2 Cancel  F5 Edit  F9 Solve  / Commands  = Sheets  ; Window switch  ");
    // With the legend off, row 24 is blank in the plain attribute rather than painted with the
    // legend's colours.
    legend_on = 0;
    paint_key_legend();
    EXPECT_EQ(screen_text_row(24), std::string(80, ' '));
    EXPECT_EQ(screen_attr_row(24), "07x80");
}

class MessageLine : public ShellDirect {};

// An empty text clears the line in the plain attribute 07 instead of the info attribute 17. The
// same holds for message 20, which is empty.
TEST_F(MessageLine, EmptyTextBlanksInPlainAttribute) {
    show_info("x");
    EXPECT_EQ(screen_attr_row(1), "17x80");
    show_info("");
    EXPECT_EQ(screen_attr_row(1), "07x80");
    EXPECT_EQ(screen_text_row(1), std::string(80, ' '));
    show_info_message(20);  // the empty message
    EXPECT_EQ(screen_attr_row(1), "07x80");
}

// The 82-character text keeps only its first 80 characters, so "cd" is dropped.
TEST_F(MessageLine, LongTextIsCutAtTheLastColumn) {
    std::string text(79, 'a');
    text += "bcd";
    show_info(text.c_str());
    EXPECT_EQ(screen_text_row(1), std::string(79, 'a') + "b");
}

// Message 45 ends in a blank, so trimmed drops it before the comparison.
TEST_F(MessageLine, InfoFormsShowTheSameText) {
    show_info_message(45);
    EXPECT_EQ(trimmed(screen_text_row(1)), "Loading");
    text_set(scratch_text, "Loading MODEL.QV");
    show_info_buffer(scratch_text);
    EXPECT_EQ(trimmed(screen_text_row(1)), "Loading MODEL.QV");
    show_info(message_ref(63));
    EXPECT_EQ(trimmed(screen_text_row(1)), "For Help, type ? or press F1");
    clear_message_line();
    EXPECT_EQ(screen_attr_row(1), "07x80");
}

// The queued '/' ends the error's wait. It is left pending, so the next read still sees it, and
// reading it clears help_error_context.
TEST_F(MessageLine, ErrorBeepsWaitsAndLeavesTheKeyPending) {
    queue({'/'});
    show_error_message(59);
    EXPECT_EQ(trimmed(screen_text_row(1)), "Invalid name");
    EXPECT_EQ(screen_attr_row(1), "47x80");
    EXPECT_EQ(headless_beeps(), 1);
    EXPECT_EQ(key_pending, 1);
    EXPECT_EQ(current_char(), '/');
    EXPECT_EQ(help_error_context, 0);  // cleared as the key was read
}

TEST_F(MessageLine, PlainTextErrorKeepsTheContextGiven) {
    static int16_t context_seen;
    context_seen = -1;
    // Runs when the error waits with no key queued. It records the context in force at that moment
    // and pushes ESC so the wait ends.
    headless_on_empty([] {
        context_seen = help_error_context;
        headless_push_key(KEY_ESC);
    });
    help_error_context = 602;
    show_error("File Does Not Exist");
    EXPECT_EQ(context_seen, 602);
    // A numbered message sets the context to its own number. A text buffer sets none, so the value
    // seen there is 0, which the previous key read left behind.
    show_error_message(61);
    EXPECT_EQ(context_seen, 61);
    text_set(scratch_text, "Disk Data or I/O Error");
    show_error(scratch_text);
    EXPECT_EQ(context_seen, 0);  // a text sets none; reading the last key cleared it
    // The callback is removed before consume_key, so discarding the pending ESC does not trigger
    // it again.
    headless_on_empty(nullptr);
    consume_key();
}

TEST_F(MessageLine, OutOfMemoryRepaintsTheStatusLineFirst) {
    // Row 0 is overwritten first, so the label seen afterwards can only come from
    // report_out_of_memory repainting the status line.
    fill_rect(0, 0, 80, 1, ATTR_PLAIN);
    queue({KEY_ESC});
    report_out_of_memory();
    EXPECT_EQ(trimmed(screen_text_row(1)), "Out of memory");
    EXPECT_EQ(screen_text_row(0).substr(0, 10), "(1r) Rule:");
    consume_key();
}

TEST_F(MessageLine, CommandLetterUpperCasesCharactersOnly) {
    // 'q' upper-cases to 'Q'. KEY_DOWN is not a character, so its key_kind is 256 and its letter
    // is 0. 0x84 is left as it is, and the & 0xFF compares only its low byte.
    queue({'q', KEY_DOWN, 0x84 /* a with diaeresis */});
    next_key();
    EXPECT_EQ(command_letter(0), 'Q');
    EXPECT_EQ(command_letter(1), 0);
    next_key();
    EXPECT_EQ(key_kind, 256);
    next_key();
    EXPECT_EQ(command_letter(0) & 0xFF, 0x84);
    consume_key();
}

}  // namespace
