// The table of interned names.
#include "engine/core/names.h"

#include <cstring>

#include "engine/system/chars.h"
#include "engine/system/memory.h"

NameTable name_table;

int name_class(int character) {
    unsigned c = static_cast<unsigned char>(character);
    if (is_letter(static_cast<int>(c)) || std::strchr("#$%_@", static_cast<int>(c)) != nullptr) {
        return c == 0 ? 2 : 0;
    }
    if (c >= '0' && c <= '9') return 1;
    return 2;
}

int is_valid_name(TextBuffer* b) {
    if (b->cursor >= b->length) return 0;
    if (name_class(b->data[b->cursor]) == 1) return 0;
    while (b->cursor < b->length) {
        if (name_class(b->data[b->cursor]) == 2) return 0;
        ++b->cursor;
    }
    return 1;
}

void read_name(TextBuffer* b, TextBuffer* name) {
    text_clear(name);
    while (b->cursor < b->length && name_class(b->data[b->cursor]) != 2) {
        text_append_char(name, b->data[b->cursor]);
        ++b->cursor;
    }
}

NameEntry* intern_name(TextBuffer* b) {
    int bucket = text_hash(b, NAME_BUCKETS);
    for (NameEntry* e = name_table.buckets[bucket]; e; e = e->next) {
        if (compare_text(e->text->data, e->text->length, b->data + b->cursor, b->length - b->cursor) == 0) return e;
    }
    TextBuffer* copy = text_copy_from(b, b->cursor);
    if (!copy) return nullptr;
    auto* entry = alloc_record<NameEntry>();
    if (!entry) {
        text_free(copy);
        return nullptr;
    }
    entry->text = copy;
    entry->next = name_table.buckets[bucket];
    name_table.buckets[bucket] = entry;
    return entry;
}

NameEntry* intern_name_string(const char* name) {
    TextBuffer* b = text_create(static_cast<int>(std::strlen(name)));
    if (!b) return nullptr;
    text_set(b, name);
    NameEntry* e = b->length > 0 ? intern_name(b) : nullptr;
    text_free(b);
    return e;
}

void append_name(const NameEntry* entry, TextBuffer* b, int width) {
    if (entry) text_append_buffer(b, entry->text, width);
}

void names_reset() { std::memset(&name_table, 0, sizeof name_table); }
