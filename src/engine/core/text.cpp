// The TextBuffer operations: building, trimming, reading and comparing.
#include "engine/core/text.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/system/chars.h"
#include "engine/system/memory.h"

namespace {

// Bytes before the inline text, so a buffer of capacity n takes one block of this size plus n + 1
// bytes.
constexpr std::size_t HEADER_BYTES = offsetof(TextBuffer, bytes);

}  // namespace

// A negative capacity becomes 0. The block is zeroed, so length and cursor start at 0, and data
// points at the block's own bytes. Capacity is stored in 16 bits.
TextBuffer* text_create(int capacity) {
    if (capacity < 0) capacity = 0;
    auto* b = static_cast<TextBuffer*>(alloc_zeroed(HEADER_BYTES + static_cast<std::size_t>(capacity) + 1));
    if (!b) return nullptr;
    b->data = b->bytes;
    b->capacity = static_cast<int16_t>(capacity);
    return b;
}

TextBuffer* text_copy(const TextBuffer* source) { return text_copy_from(source, 0); }

// Copies from `start` to the end into a new buffer of exactly that size, so the copy's capacity
// equals its length and its cursor is 0. A start past the length gives an empty copy.
TextBuffer* text_copy_from(const TextBuffer* source, int start) {
    int n = source->length - start;
    if (n < 0) n = 0;
    TextBuffer* b = text_create(n);
    if (!b) return nullptr;
    text_append_bytes(b, source->data + start, n);
    return b;
}

void text_free(TextBuffer* buffer) { release(buffer); }

void text_clear(TextBuffer* b) {
    b->length = 0;
    b->cursor = 0;
}

void text_set_char(TextBuffer* b, int character) {
    text_clear(b);
    text_append_char(b, character);
}

void text_append_char(TextBuffer* b, int character) {
    // At the capacity the character is dropped without notice.
    if (b->length < b->capacity) b->data[b->length++] = static_cast<unsigned char>(character);
}

// The count is cut to the room left, so a full buffer takes nothing. memmove allows the bytes to
// come from the buffer itself.
void text_append_bytes(TextBuffer* b, const unsigned char* bytes, int count) {
    if (count <= 0) return;
    int room = b->capacity - b->length;
    if (count > room) count = room;
    if (count <= 0) return;
    std::memmove(b->data + b->length, bytes, static_cast<std::size_t>(count));
    b->length = static_cast<int16_t>(b->length + count);
}

void text_append(TextBuffer* b, const char* string) {
    text_append_bytes(b, reinterpret_cast<const unsigned char*>(string), static_cast<int>(std::strlen(string)));
}

void text_set(TextBuffer* b, const char* string) {
    text_clear(b);
    text_append(b, string);
}

// With a positive width the appended text takes exactly `width` columns: padded with blanks when
// shorter, cut when longer. Example: length 3, other "ABCDEFG", width 4 appends all 7 bytes, then
// text_pad to 7 cuts the length back to 7, leaving "ABCD" after the first 3.
void text_append_buffer(TextBuffer* b, const TextBuffer* other, int width) {
    if (!other) return;
    int old = b->length;
    text_append_bytes(b, other->data, other->length);
    if (width > 0) text_pad(b, old + width);
}

void text_pad(TextBuffer* b, int width) { text_pad_with(b, width, ' '); }

// Sets the length to the width, capped at the capacity: a shorter text is filled with the
// character, a longer one is cut. Example: length 10, width 6 gives length 6.
void text_pad_with(TextBuffer* b, int width, int character) {
    if (!b) return;
    int w = width < b->capacity ? width : b->capacity;
    if (w < 0) w = 0;
    for (int i = b->length; i < w; ++i) b->data[i] = static_cast<unsigned char>(character);
    b->length = static_cast<int16_t>(w);
    if (b->cursor > b->length) b->cursor = b->length;  // keeps the invariant
}

void text_append_int(TextBuffer* b, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    text_append(b, digits);
}

// A position outside 0..length appends. Returns 0 and changes nothing when the buffer is full. The
// cursor is not moved.
int text_insert_at(TextBuffer* b, int position, int character) {
    if (b->length >= b->capacity) return 0;
    if (position > b->length || position < 0) position = b->length;
    std::memmove(b->data + position + 1, b->data + position, static_cast<std::size_t>(b->length - position));
    b->data[position] = static_cast<unsigned char>(character);
    ++b->length;
    return 1;
}

// Removes the byte at position - 1, as a backspace would. Positions at or below 0 do nothing, and
// positions past the end act on the last byte.
void text_delete_before(TextBuffer* b, int position) {
    if (position > b->length) position = b->length;
    if (position <= 0) return;
    std::memmove(b->data + position - 1, b->data + position, static_cast<std::size_t>(b->length - position));
    --b->length;
    if (b->cursor > b->length) b->cursor = b->length;
}

// Stops at the cursor, so unread text is trimmed and read text is not. Returns the new length.
int text_trim_right(TextBuffer* b) {
    while (b->length > b->cursor && b->data[b->length - 1] == ' ') --b->length;
    return b->length;
}

void text_trim_left(TextBuffer* b) {
    int n = 0;
    while (n < b->length && b->data[n] == ' ') ++n;
    if (n == 0) return;
    std::memmove(b->data, b->data + n, static_cast<std::size_t>(b->length - n));
    b->length = static_cast<int16_t>(b->length - n);
    if (b->cursor > b->length) b->cursor = b->length;  // keeps the invariant
}

// Returns the quote's index, or 0 when there is none; a quote at the start also gives 0.
int text_cut_at_quote(TextBuffer* b) {
    for (int i = 0; i < b->length; ++i) {
        if (b->data[i] == '"') {
            b->length = static_cast<int16_t>(i);
            if (b->cursor > b->length) b->cursor = b->length;
            return i;
        }
    }
    return 0;
}

// The result goes through signed char, so bytes from 128 up come back negative.
int upper_char(int character) { return static_cast<signed char>(to_upper(character)); }

void text_upper_rest(TextBuffer* b) { upper_range(b->data + b->cursor, b->length - b->cursor); }

// At the end a blank is returned, so callers treat the end like trailing filler.
int text_current(const TextBuffer* b) { return b->cursor < b->length ? b->data[b->cursor] : ' '; }

int text_current_upper(const TextBuffer* b) { return upper_char(text_current(b)); }

int text_at(const TextBuffer* b, int character) {
    return b->cursor < b->length && b->data[b->cursor] == static_cast<unsigned char>(character);
}

void text_advance(TextBuffer* b) {
    if (b->cursor < b->length) ++b->cursor;
}

void text_skip_blanks(TextBuffer* b) {
    while (b->cursor < b->length && b->data[b->cursor] == ' ') ++b->cursor;
}

int text_rest_blank(const TextBuffer* b) {
    return all_blank(b->data + b->cursor, b->data + b->length);
}

// An optional sign, then digits, accumulated in 16 bits. With no digits the result is 0 and the
// cursor stays just past any sign.
int16_t text_read_integer(TextBuffer* b) {
    bool negative = false;
    if (text_at(b, '+')) {
        text_advance(b);
    } else if (text_at(b, '-')) {
        negative = true;
        text_advance(b);
    }
    uint16_t value = 0;
    while (b->cursor < b->length && b->data[b->cursor] >= '0' && b->data[b->cursor] <= '9') {
        value = static_cast<uint16_t>(value * 10 + (b->data[b->cursor] - '0'));
        ++b->cursor;
    }
    int16_t v = static_cast<int16_t>(value);
    return negative ? static_cast<int16_t>(-v) : v;
}

namespace {

bool is_digit_at(const TextBuffer* b, int i) { return i < b->length && b->data[i] >= '0' && b->data[i] <= '9'; }

}  // namespace

// The value comes from sscanf on a copy of at most 255 bytes. The cursor is then moved by a
// separate scan of sign, digits, fraction and exponent. Example: "1.5e3x" gives 1500 and leaves
// the cursor on 'x'. A non-finite result is stored but 0 is returned.
int text_read_number(TextBuffer* b, double* number) {
    char text[256];
    int n = b->length - b->cursor;
    if (n > 255) n = 255;
    std::memcpy(text, b->data + b->cursor, static_cast<std::size_t>(n));
    text[n] = 0;
    double value;
    if (std::sscanf(text, "%lf", &value) != 1) return 0;
    *number = value;
    if (!std::isfinite(value)) return 0;
    int i = b->cursor;
    if (i < b->length && (b->data[i] == '+' || b->data[i] == '-')) ++i;
    while (is_digit_at(b, i)) ++i;
    if (i < b->length && b->data[i] == '.') {
        ++i;
        while (is_digit_at(b, i)) ++i;
    }
    if (i < b->length && (b->data[i] == 'e' || b->data[i] == 'E')) {
        ++i;
        if (i < b->length && (b->data[i] == '+' || b->data[i] == '-')) ++i;
        while (is_digit_at(b, i)) ++i;
    }
    b->cursor = static_cast<int16_t>(i);
    return 1;
}

int all_blank(const unsigned char* first, const unsigned char* end) {
    for (; first < end; ++first)
        if (*first != ' ') return 0;
    return 1;
}

// Bytes compare as unsigned. When one text is a prefix of the other, the longer counts as equal if
// its tail is all blanks. Example: "AB " and "AB" give 0; "ABC" and "AB" give 1.
int compare_text(const unsigned char* x, int x_length, const unsigned char* y, int y_length) {
    int n = x_length < y_length ? x_length : y_length;
    for (int i = 0; i < n; ++i) {
        if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
    }
    if (x_length == y_length) return 0;
    if (x_length > y_length) return all_blank(x + n, x + x_length) ? 0 : 1;
    return all_blank(y + n, y + y_length) ? 0 : -1;
}

int text_compare(const TextBuffer* a, const TextBuffer* b) {
    return compare_text(a->data + a->cursor, a->length - a->cursor, b->data + b->cursor, b->length - b->cursor);
}

int text_compare_with(const TextBuffer* b, const unsigned char* bytes, int count) {
    return compare_text(b->data + b->cursor, b->length - b->cursor, bytes, count);
}

int text_compare_with(const TextBuffer* b, const char* string) {
    return text_compare_with(b, reinterpret_cast<const unsigned char*>(string), static_cast<int>(std::strlen(string)));
}

// When one byte is left after the cursor, its key is data[0]. Otherwise the key is the byte before
// the last plus data[1], kept to 8 bits. Example: "x1" is 120 + 49 = 169, which gives bucket 9 of
// 32.
int text_hash(const TextBuffer* b, int buckets) {
    unsigned key;
    if (b->length == b->cursor + 1)
        key = b->data[0];
    else
        key = static_cast<unsigned char>(b->data[b->length - 2] + b->data[1]);
    return static_cast<int>(key % static_cast<unsigned>(buckets));
}
