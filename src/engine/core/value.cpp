// Typed values, symbolic values and their comparisons.
#include "engine/core/value.h"

#include <cmath>
#include <cstring>

#include "engine/eval/tolerance.h"
#include "engine/system/memory.h"

// Both are made by values_init and stay null until it has run.
Value* work_value = nullptr;
Value* zero_imaginary = nullptr;

namespace {

// memcpy reads the bits of the double without breaking aliasing rules.
uint64_t bits_of(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double double_of(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// The fixed upper 32 bits of every symbolic number. The lower 32 bits carry the entry's heap
// handle.
constexpr uint64_t SYMBOL_TAG = 0xFFFF000100000000ull;

}  // namespace

int values_init() {
    work_value = value_create();
    zero_imaginary = value_create();
    if (!work_value || !zero_imaginary) return 0;
    zero_imaginary->type = VALUE_INPUT;
    zero_imaginary->number = 0.0;
    // Owning itself keeps value_release from freeing it.
    zero_imaginary->owner = zero_imaginary;
    return 1;
}

Value* value_create() {
    auto* v = alloc_record<Value>();
    if (v) v->type = VALUE_UNKNOWN;
    return v;
}

// Only values with no owner are freed. Values held by a variable, a rule node or themselves are
// left alone.
void value_release(Value* v) {
    if (v && !v->owner) release(v);
}

// Copies type and number only, so the destination keeps its owner.
void value_copy(const Value* source, Value* destination) {
    destination->type = source->type;
    destination->number = source->number;
}

bool value_is_input(const Value* v) { return v->type == VALUE_INPUT || v->type == VALUE_OVERDEFINED_INPUT; }

bool value_is_output(const Value* v) {
    return v->type == VALUE_COMPUTED || v->type == VALUE_ERROR || v->type == VALUE_OVERDEFINED;
}

// 0 for null or unknown, 100 for symbolic, 1 for numeric. values_equal sums these: 2 means both
// are numbers, 200 means both are symbols, and any other sum is unequal.
int value_kind(const Value* v) {
    if (!v || v->type >= VALUE_UNKNOWN) return 0;
    return number_is_symbolic(v->number) ? 100 : 1;
}

double* value_number(Value* v) { return value_kind(v) == 1 ? &v->number : nullptr; }

NameEntry* value_symbol(const Value* v) { return value_kind(v) == 100 ? number_symbol(v->number) : nullptr; }

int values_equal(const Value* a, const Value* b) {
    int sum = value_kind(a) + value_kind(b);
    if (sum == 2) return approx_equal(a->number, b->number);
    if (sum == 200) return number_symbol(a->number) == number_symbol(b->number);
    return 0;
}

void value_set_symbol(Value* v, NameEntry* entry) {
    v->type = VALUE_COMPUTED;
    v->number = symbol_number(entry);
}

Value* value_new_constant(double number) {
    Value* v = value_create();
    if (v) {
        v->type = VALUE_CONSTANT;
        v->number = number;
    }
    return v;
}

Value* value_new_symbol_constant(NameEntry* entry) {
    if (!entry) return nullptr;
    Value* v = value_create();
    if (v) {
        v->type = VALUE_CONSTANT;
        v->number = symbol_number(entry);
    }
    return v;
}

double symbol_number(const NameEntry* entry) { return double_of(SYMBOL_TAG | heap_handle(entry)); }

// Tests the exponent bits only, so any infinity or not-a-number passes.
bool number_is_symbolic(double number) { return (bits_of(number) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull; }

// Returns null unless the upper 32 bits match the tag exactly. The lower 32 bits are turned back
// into the block by heap_block_at.
NameEntry* number_symbol(double number) {
    uint64_t u = bits_of(number);
    if ((u & 0xFFFFFFFF00000000ull) != SYMBOL_TAG) return nullptr;
    return static_cast<NameEntry*>(heap_block_at(static_cast<uint32_t>(u & 0xFFFFFFFFu)));
}
