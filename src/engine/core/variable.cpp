// The variable table.
#include "engine/core/variable.h"

#include <cstring>

#include "engine/system/memory.h"

VariableTable variable_table;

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

int bucket_of(const NameEntry* entry) { return text_hash(entry->text, VARIABLE_BUCKETS); }

}  // namespace

Variable* variable_find(const NameEntry* entry) {
    if (!entry) return nullptr;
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
    int bucket = bucket_of(entry);
    var->link = variable_table.buckets[bucket];
    variable_table.buckets[bucket] = var;
    return var;
}

void reset_all_values() {
    for_each_variable([](Variable* v) { value_reset(v->value); });
}

void variables_reset() { std::memset(&variable_table, 0, sizeof variable_table); }
