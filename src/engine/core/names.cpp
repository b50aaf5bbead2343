// The table of interned names.
#include "engine/core/names.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/system/chars.h"
#include "engine/system/memory.h"

NameTable name_table;

namespace {

// Beyond this many names lookups use the index (the same answers, sooner).
constexpr int INDEX_FROM = 256;

int name_count = 0;
// Open addressing, linear probing, at most half full; empty when not built
// (or when the host had no memory for it: the buckets then serve alone).
std::vector<NameEntry*> name_index;

unsigned hash_of(const TextBuffer* text) { return name_text_hash(text->data, text->length); }

void index_insert(NameEntry* entry) {
    std::size_t mask = name_index.size() - 1;
    std::size_t i = hash_of(entry->text) & mask;
    while (name_index[i]) i = (i + 1) & mask;
    name_index[i] = entry;
}

// Builds the index afresh at twice the room the names need; on failure it
// stays empty.
void rebuild_index() {
    std::size_t size = 1024;
    while (size < 4 * static_cast<std::size_t>(name_count)) size *= 2;
    try {
        name_index.assign(size, nullptr);
    } catch (const std::bad_alloc&) {
        name_index.clear();
        return;
    }
    for (NameEntry* head : name_table.buckets)
        for (NameEntry* e = head; e; e = e->next) index_insert(e);
}

bool use_index() {
    if (name_count < INDEX_FROM) return false;
    if (name_index.empty() || 2 * static_cast<std::size_t>(name_count) + 2 > name_index.size()) rebuild_index();
    return !name_index.empty();
}

// The entry with the text from the buffer's cursor through the index, or null.
NameEntry* find_indexed(const TextBuffer* b) {
    const unsigned char* data = b->data + b->cursor;
    int length = b->length - b->cursor;
    std::size_t mask = name_index.size() - 1;
    for (std::size_t i = name_text_hash(data, length) & mask; name_index[i]; i = (i + 1) & mask) {
        const TextBuffer* t = name_index[i]->text;
        if (compare_text(t->data, t->length, data, length) == 0) return name_index[i];
    }
    return nullptr;
}

}  // namespace

unsigned name_text_hash(const unsigned char* data, int length) {
    // Names compare equal whatever blanks trail them.
    while (length > 0 && all_blank(data + length - 1, data + length)) --length;
    unsigned h = 2166136261u;
    for (int i = 0; i < length; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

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
    bool indexed = use_index();
    if (indexed) {
        if (NameEntry* found = find_indexed(b)) return found;
    } else {
        for (NameEntry* e = name_table.buckets[bucket]; e; e = e->next) {
            if (compare_text(e->text->data, e->text->length, b->data + b->cursor, b->length - b->cursor) == 0)
                return e;
        }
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
    ++name_count;
    if (indexed) index_insert(entry);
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

void names_reset() {
    std::memset(&name_table, 0, sizeof name_table);
    name_count = 0;
    name_index.clear();
}
