// The variable table.
#include "engine/core/variable.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/system/memory.h"

// The one table every lookup uses; variables_reset empties it by zeroing its buckets.
VariableTable variable_table;

// Allocates the record and then its value; if the value cannot be had, the record is released
// again, so a nullptr return leaves nothing allocated. The value's owner field points back to the
// new variable.
Variable* variable_create() {
    auto* var = alloc_record<Variable>();
    if (!var) return nullptr;
    var->value = value_create();
    if (!var->value) {
        release(var);
        return nullptr;
    }
    var->value->owner = var;
    return var;
}

namespace {

// The bucket comes from the name's text, so a bucket walk still compares entry pointers to pick
// the one variable named by this entry.
int bucket_of(const NameEntry* entry) { return text_hash(entry->text, VARIABLE_BUCKETS); }

// Beyond this many variables lookups use the index (the same answers, sooner).
constexpr int INDEX_FROM = 256;

// Counts the variables entered by variable_lookup; it decides when the index is due and how large
// it is built.
int variable_count = 0;
// Open addressing by the name's address, at most half full; empty when not
// built (or when the host had no memory for it: the buckets serve alone).
std::vector<Variable*> variable_index;

// Drops the low four bits of the entry's address and mixes the rest with a multiply; callers mask
// the result to the table size, which is a power of two.
std::size_t slot_of(const NameEntry* entry) {
    auto key = reinterpret_cast<std::uintptr_t>(entry) >> 4;
    return static_cast<std::size_t>(key * 0x9E3779B97F4A7C15ull >> 20);
}

// Linear probing to the next free slot; it ends only because the table is kept at most half full,
// so a free slot always exists.
void index_insert(Variable* variable) {
    std::size_t mask = variable_index.size() - 1;
    std::size_t i = slot_of(variable->name) & mask;
    while (variable_index[i]) i = (i + 1) & mask;
    variable_index[i] = variable;
}

// The size is at least 1024 and doubles until it reaches four times the count, e.g. 300 variables
// give 2048. If the allocation fails, the index stays empty and the buckets serve alone.
void rebuild_index() {
    std::size_t size = 1024;
    while (size < 4 * static_cast<std::size_t>(variable_count)) size *= 2;
    try {
        variable_index.assign(size, nullptr);
    } catch (const std::bad_alloc&) {
        variable_index.clear();
        return;
    }
    for (Variable* head : variable_table.buckets)
        for (Variable* v = head; v; v = v->link) index_insert(v);
}

// Below 256 variables the buckets are used. The index is rebuilt when it is empty or when
// 2*count+2 exceeds its size: a 2048-slot index is rebuilt when the count reaches 1024. While
// allocation keeps failing, each call retries the rebuild.
bool use_index() {
    if (variable_count < INDEX_FROM) return false;
    if (variable_index.empty() || 2 * static_cast<std::size_t>(variable_count) + 2 > variable_index.size())
        rebuild_index();
    return !variable_index.empty();
}

}  // namespace

Variable* variable_find(const NameEntry* entry) {
    if (!entry) return nullptr;
    if (use_index()) {
        std::size_t mask = variable_index.size() - 1;
        // Nothing is ever removed from the index, so an empty slot ends the probe chain and means
        // the name has no variable.
        for (std::size_t i = slot_of(entry) & mask; variable_index[i]; i = (i + 1) & mask)
            if (variable_index[i]->name == entry) return variable_index[i];
        return nullptr;
    }
    for (Variable* v = variable_table.buckets[bucket_of(entry)]; v; v = v->link)
        if (v->name == entry) return v;
    return nullptr;
}

Variable* variable_lookup(TextBuffer* b) {
    NameEntry* entry = intern_name(b);
    if (!entry) return nullptr;
    if (Variable* found = variable_find(entry)) return found;
    Variable* var = variable_create();
    if (!var) return nullptr;
    var->name = entry;
    // The new variable goes at the head of its bucket before the index is touched, so a rebuild
    // started below already finds it there.
    int bucket = bucket_of(entry);
    var->link = variable_table.buckets[bucket];
    variable_table.buckets[bucket] = var;
    ++variable_count;
    // The index takes the variable directly only while it stays at most half full; otherwise
    // use_index rebuilds it from the buckets.
    if (!variable_index.empty() && 2 * static_cast<std::size_t>(variable_count) + 2 <= variable_index.size())
        index_insert(var);
    else
        use_index();  // builds the index, this variable included, once it is due
    return var;
}

void reset_all_values() {
    for_each_variable([](Variable* v) { value_reset(v->value); });
}

// The index is cleared too, so the next lookup past 256 variables builds it afresh from the
// emptied table.
void variables_reset() {
    std::memset(&variable_table, 0, sizeof variable_table);
    variable_count = 0;
    variable_index.clear();
}
