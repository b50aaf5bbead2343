// Text buffers: building, trimming, reading numbers and comparing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text.h"
#include "engine/system/memory.h"

namespace {

// Callers own the returned buffer and free it with text_free.
TextBuffer* make(const char* s, int capacity = 40) {
    TextBuffer* b = text_create(capacity);
    text_set(b, s);
    return b;
}

// Copies exactly length bytes, so the result does not depend on any terminator.
std::string str(const TextBuffer* b) { return std::string(text_chars(b), b->length); }

// With capacity 5, appending "defg" to "abc" keeps only "abcde", and a later single character is
// dropped instead of growing the buffer.
TEST(TextBuffer, AppendStopsAtCapacity) {
    TextBuffer* b = make("abc", 5);
    text_append(b, "defg");
    EXPECT_EQ(str(b), "abcde");
    text_append_char(b, 'x');
    EXPECT_EQ(str(b), "abcde");
    text_free(b);
}

// Padding to 20 in a buffer of capacity 8 stops at 8 characters, filling with blanks.
TEST(TextBuffer, PadCutsAndFillsWithinCapacity) {
    TextBuffer* b = make("abcdef", 8);
    text_pad(b, 3);
    EXPECT_EQ(str(b), "abc");
    text_pad(b, 20);
    EXPECT_EQ(str(b), "abc     ");
    text_free(b);
}

TEST(TextBuffer, CompareTextIgnoresTrailingBlanks) {
    // The result is -1, 0 or 1. Trailing blanks on either side are ignored, lowercase sorts after
    // uppercase, and bytes are compared unsigned, so "\x80" sorts after "z".
    struct Case { const char* x; const char* y; int expected; } cases[] = {
        {"AB", "AB   ", 0}, {"AB", "AB C", -1}, {"ab", "AB", 1}, {"AB   ", "AB", 0},
        {"", "   ", 0}, {"A", "B", -1}, {"\x80", "z", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_text(reinterpret_cast<const unsigned char*>(c.x), static_cast<int>(strlen(c.x)),
                               reinterpret_cast<const unsigned char*>(c.y), static_cast<int>(strlen(c.y))),
                  c.expected)
            << c.x << " vs " << c.y;
    }
}

// With no digit to read, the result is 0 and the cursor does not move.
TEST(TextBuffer, ReadInteger) {
    TextBuffer* b = make("-12x");
    EXPECT_EQ(text_read_integer(b), -12);
    EXPECT_EQ(text_current(b), 'x');
    text_set(b, "x");
    EXPECT_EQ(text_read_integer(b), 0);
    EXPECT_EQ(b->cursor, 0);
    text_free(b);
}

TEST(TextBuffer, ReadNumberTable) {
    // The expected cursor shows how much is consumed: "3." takes the dot, and "7e" leaves the bare
    // 'e' unread. The overflowing "1e999" fails with the cursor back at 0, just like "abc".
    struct Case { const char* text; int ok; double value; int cursor; } cases[] = {
        {"2.5E-3)", 1, 2.5e-3, 6}, {"1e999", 0, 0, 0}, {"abc", 0, 0, 0},
        {"-4", 1, -4, 2}, {"3.", 1, 3, 2}, {".5+1", 1, 0.5, 2}, {"7e", 1, 7, 2},
    };
    for (const auto& c : cases) {
        TextBuffer* b = make(c.text);
        double d = 0;
        EXPECT_EQ(text_read_number(b, &d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
        EXPECT_EQ(b->cursor, c.cursor) << c.text;
        text_free(b);
    }
}

// With the cursor at the end, both blanks lie before it and stay, giving length 4. With the cursor
// at 0, they are trimmed to length 2.
TEST(TextBuffer, TrimRightKeepsBlanksAtOrBeforeCursor) {
    TextBuffer* b = make("ab  ");
    b->cursor = b->length;
    EXPECT_EQ(text_trim_right(b), 4);
    b->cursor = 0;
    EXPECT_EQ(text_trim_right(b), 2);
    text_free(b);
}

// Position 0 deletes nothing, and a position past the end removes the last character.
TEST(TextBuffer, DeleteBefore) {
    TextBuffer* b = make("abc");
    text_delete_before(b, 0);
    EXPECT_EQ(str(b), "abc");
    text_delete_before(b, 99);
    EXPECT_EQ(str(b), "ab");
    text_free(b);
}

// Example: "ABC" adds its second character 'B' and its second-last 'B', 66 + 66 = 132, and 132 %
// 32 = 4. A single character counts once.
TEST(TextBuffer, HashUsesSecondAndSecondLast) {
    TextBuffer* a = make("A");
    TextBuffer* ab = make("AB");
    TextBuffer* abc = make("ABC");
    EXPECT_EQ(text_hash(a, 32), 'A' % 32);
    EXPECT_EQ(text_hash(ab, 32), ('A' + 'B') % 32);
    EXPECT_EQ(text_hash(abc, 32), ('B' + 'B') % 32);
    text_free(a);
    text_free(ab);
    text_free(abc);
}

}  // namespace
