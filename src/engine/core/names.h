// Interned names: every variable name, unit name and symbolic value is stored
// once in a 32-bucket hash table and compared by identity afterwards.
// While large models are on and the table holds more than a few hundred
// names, lookups go through an index of their own that grows with the
// table (the entries stay where they are, so a name's pointer never changes).
#pragma once

#include "engine/core/text.h"

struct NameEntry {
    NameEntry* next;   // next entry in the same bucket
    TextBuffer* text;  // the name, capacity == length, cursor 0
};

constexpr int NAME_BUCKETS = 32;

struct NameTable {
    NameEntry* buckets[NAME_BUCKETS];
};

extern NameTable name_table;

// 0 for a letter or one of "#$%_@", 1 for a digit, 2 for anything else.
int name_class(int character);

// 1 when the text from the cursor to the end is a name (the cursor is then at
// the end); 0 when it is empty or starts with a digit (cursor unmoved), or at
// the first character of class 2 (the cursor stops on it).
int is_valid_name(TextBuffer* b);

// Copies name characters (class 0 or 1) from the cursor into `name`.
void read_name(TextBuffer* b, TextBuffer* name);

// The entry of the text from the cursor (which must be 0) to the end, added
// when new; nullptr when memory is exhausted.
NameEntry* intern_name(TextBuffer* b);

// Convenience for callers holding a C string (tests, built-in names).
NameEntry* intern_name_string(const char* name);

// Appends the entry's text to the buffer (text_append_buffer), if present.
void append_name(const NameEntry* entry, TextBuffer* b, int width);

// Forgets every name (test isolation; entries are not freed one by one).
void names_reset();

// A hash of a name's text for the index of a large table (text_hash spreads
// similar names such as x1 ... x20000 poorly); blanks at the end do not
// count, as they do not when names are compared.
unsigned name_text_hash(const unsigned char* data, int length);
