// The built-in function table.
//
// Fifty-seven functions (and the identity operator under the name " ", which
// no typed name can reach) in a 32-bucket hash table keyed like the name
// table. The parser looks a name up when it is followed by "("; a name not
// found as written is upper-cased and looked up again.
#pragma once

#include "engine/core/text.h"
#include "engine/rules/graph.h"

constexpr int FUNCTION_BUCKETS = 32;

extern OperatorDescriptor* function_table[FUNCTION_BUCKETS];

// The parser's buffer for scanned names (capacity 200), created here.
extern TextBuffer* name_scratch;

// The functions whose nodes carry a pair result.
extern OperatorDescriptor* fn_divide;
extern OperatorDescriptor* fn_power;
extern OperatorDescriptor* fn_rcis;
extern OperatorDescriptor* fn_rcisd;

// Inserts the descriptor at the front of its bucket's chain.
void register_function(OperatorDescriptor* descriptor);
// The descriptor of the name (cursor 0), retried in upper case; nullptr
// when there is none (or the upper-case copy cannot be made).
OperatorDescriptor* lookup_function(TextBuffer* name);
// Prepares the rule language: the complex routines' scratch node,
// name_scratch, the operator descriptors and the functions. Empties the
// table first, so it may run again. 1, or 0 when memory is exhausted.
int init_rule_language();
