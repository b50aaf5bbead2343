// TextBuffer: the program's one string type.
//
// A counted code page 437 byte string with a fixed capacity, a length and a
// read cursor, held in one heap block (header and bytes together). Building
// operations append at the end and stop silently at the capacity, which the
// program relies on to cut text to fixed widths. The blank (32) is filler:
// comparisons ignore trailing blanks. Invariant after every operation:
// 0 <= cursor <= length <= capacity.
#pragma once

#include <cstdint>

struct TextBuffer {
    unsigned char* data;  // the inline bytes below
    int16_t capacity;
    int16_t cursor;
    int16_t length;
    unsigned char bytes[1];  // `capacity` bytes follow (allocated with the header)
};

// Creation and copies; each returns nullptr when memory is exhausted. The
// creator owns the buffer and frees it with text_free (the heap's release).
TextBuffer* text_create(int capacity);
TextBuffer* text_copy(const TextBuffer* source);
TextBuffer* text_copy_from(const TextBuffer* source, int start);
void text_free(TextBuffer* buffer);

// Building (all stop silently at the capacity).
void text_clear(TextBuffer* b);
void text_set_char(TextBuffer* b, int character);
void text_append_char(TextBuffer* b, int character);
void text_append_bytes(TextBuffer* b, const unsigned char* bytes, int count);
void text_append(TextBuffer* b, const char* string);
void text_set(TextBuffer* b, const char* string);
void text_append_buffer(TextBuffer* b, const TextBuffer* other, int width);
void text_pad(TextBuffer* b, int width);
void text_pad_with(TextBuffer* b, int width, int character);
// Appends the integer in decimal (row numbers of large sheets run past 16 bits).
void text_append_int(TextBuffer* b, int value);
int text_insert_at(TextBuffer* b, int position, int character);
void text_delete_before(TextBuffer* b, int position);

// Trimming and case.
int text_trim_right(TextBuffer* b);
void text_trim_left(TextBuffer* b);
int text_cut_at_quote(TextBuffer* b);
int upper_char(int character);
void text_upper_rest(TextBuffer* b);

// Reading at the cursor.
int text_current(const TextBuffer* b);
int text_current_upper(const TextBuffer* b);
int text_at(const TextBuffer* b, int character);
void text_advance(TextBuffer* b);
void text_skip_blanks(TextBuffer* b);
int text_rest_blank(const TextBuffer* b);
int16_t text_read_integer(TextBuffer* b);
int text_read_number(TextBuffer* b, double* number);

// Comparison and hashing.
int all_blank(const unsigned char* first, const unsigned char* end);
int compare_text(const unsigned char* x, int x_length, const unsigned char* y, int y_length);
int text_compare(const TextBuffer* a, const TextBuffer* b);
int text_compare_with(const TextBuffer* b, const unsigned char* bytes, int count);
int text_compare_with(const TextBuffer* b, const char* string);
int text_hash(const TextBuffer* b, int buckets);

// Convenience for tests and messages: the whole text as a std::string-free
// view. Returns the text bytes and length.
inline const char* text_chars(const TextBuffer* b) { return reinterpret_cast<const char*>(b->data); }
