// Value entry: turning what the user types into a value field into a Value.
//
// The text may be a number, a variable's name, a symbolic value ('name) or
// a whole expression such as 2*PI()*r. The cheap forms are tried first; an
// expression is compiled in expression mode and its nodes are propagated once
// with the variables' current values. Nothing in the model changes, except
// that a name used in an expression enters the variable table (not the
// variable sheet).
#pragma once

#include "engine/core/text.h"
#include "engine/core/value.h"

// The outcome of evaluate_entry that is not a message number: the text of an
// evaluation error is in scratch_text (help_error_context is 700 plus its code).
constexpr int ENTRY_ERROR_TEXT = -1;

// Evaluates the entry (already trimmed and cut at a double quote) into the
// target. Returns 0 when the target holds the entry's value (type 4, or the
// copied type of a variable), ENTRY_ERROR_TEXT, or a message number: 1 to 22
// (the parser's), 61 "Out of memory", 65 "Empty symbolic value", 66 "Invalid
// symbolic value", 67 "Undefined variable" or 68 "Expression cannot be
// evaluated".
int evaluate_entry(TextBuffer* text, Value* target);
