// Variables and the variable table.
//
// A Variable is the variable sheet's row object and also the record kept in
// the VariableTable, a 32-bucket hash table keyed by interned name. Once a
// variable has a name it is in the table for good: rules refer to it by name.
// With large models on and more than a few hundred variables, finding one
// goes through an index of its own that grows with the table.
#pragma once

#include "engine/core/names.h"
#include "engine/core/value.h"

struct Variable {
    Variable* link;               // next variable in its table bucket
    NameEntry* name;              // nullptr until the variable is named
    Value* value;                 // always present, owned by the variable; in the calculation unit
    NameEntry* displayUnit;       // nullptr when none
    NameEntry* calculationUnit;   // nullptr when none
    TextBuffer* comment;          // nullptr when none
    double* firstGuess;           // allocated apart, nullptr when none; in the calculation unit
};

constexpr int VARIABLE_BUCKETS = 32;

struct VariableTable {
    Variable* buckets[VARIABLE_BUCKETS];
};

extern VariableTable variable_table;

// A new unnamed variable with a blank value owned by it; nullptr when memory
// is exhausted (nothing stays allocated). Not entered in the table.
Variable* variable_create();

// The variable whose name is exactly this entry, or nullptr.
Variable* variable_find(const NameEntry* entry);

// Interns the text and finds or creates the named variable (entered in the
// table); nullptr when memory is exhausted.
Variable* variable_lookup(TextBuffer* b);

// value_reset on every variable in the table.
void reset_all_values();

// Calls visit(variable) for every variable in the table, bucket by bucket.
template <class F>
void for_each_variable(F visit) {
    for (Variable* head : variable_table.buckets)
        for (Variable* v = head; v; v = v->link) visit(v);
}

// Forgets every variable (test isolation).
void variables_reset();
