// Value: every quantity the program handles.
//
// A 16-bit type code saying where the value came from and whether it is
// known, and a 64-bit number holding an IEEE double or a symbolic value (a
// negative quiet not-a-number that identifies a NameEntry). A value is known
// when its type is below 10.
#pragma once

#include <cstdint>

#include "engine/core/names.h"

enum : int16_t {
    VALUE_CONSTANT = 1,
    VALUE_INPUT = 2,
    VALUE_GUESS = 3,
    VALUE_COMPUTED = 4,
    VALUE_RESIDUAL = 5,
    VALUE_ERROR = 7,
    VALUE_OVERDEFINED = 8,
    VALUE_OVERDEFINED_INPUT = 9,
    VALUE_UNKNOWN = 10,
    VALUE_FAILED = 11,
};

struct Value {
    int16_t type;
    double number;  // an IEEE double, or a symbolic value (see symbol_bits)
    void* owner;    // the Variable, the RuleNode, the value itself, or nullptr
};

// Shared values created at start: work_value (type 10) receives every parsed
// input value and every number being formatted; zero_imaginary (type 2, 0.0)
// owns itself so that it is never freed.
extern Value* work_value;
extern Value* zero_imaginary;

// Creates work_value and zero_imaginary; returns 0 when memory is exhausted.
int values_init();

inline bool value_known(const Value* v) { return v && v->type < 10; }

Value* value_create();
void value_release(Value* v);
void value_copy(const Value* source, Value* destination);
// Type 9 becomes 2, and any type from 4 up becomes 10 (unknown).
inline void value_reset(Value* v) {
    int16_t type = v->type;
    if (type == VALUE_OVERDEFINED_INPUT)
        type = VALUE_INPUT;
    else if (type >= VALUE_COMPUTED)
        type = VALUE_UNKNOWN;
    v->type = type;  // stored whatever it is: no branch on the type in the reset loops
}
bool value_is_input(const Value* v);
bool value_is_output(const Value* v);
int value_kind(const Value* v);
double* value_number(Value* v);
NameEntry* value_symbol(const Value* v);
int values_equal(const Value* a, const Value* b);
inline void value_set_computed(Value* v, double number) {
    v->type = VALUE_COMPUTED;
    v->number = number;
}
void value_set_symbol(Value* v, NameEntry* entry);
Value* value_new_constant(double number);
Value* value_new_symbol_constant(NameEntry* entry);

// Symbolic numbers: the bit pattern for an entry, the test and the decoding.
double symbol_number(const NameEntry* entry);
bool number_is_symbolic(double number);  // exponent bits all ones
NameEntry* number_symbol(double number);  // nullptr for a finite number




