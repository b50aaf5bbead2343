// The accept operations of the variable sheet's and the rule sheet's fields
// (the variable subsheet shares the variable ones for Status, Input Value,
// Output Value and Comment).
#pragma once

#include "engine/core/text.h"
#include "engine/core/variable.h"

int accept_variable_status(TextBuffer* text, void* row);
int accept_variable_input(TextBuffer* text, void* row);
int accept_variable_name(TextBuffer* text, void* row);
int accept_variable_unit(TextBuffer* text, void* row);
int accept_variable_comment(TextBuffer* text, void* row);
int accept_rule_status(TextBuffer* text, void* row);
int accept_rule_text(TextBuffer* text, void* row);

// Applies one status letter (I, O, G, B or blank, any case) to a variable;
// 0 or a message number (88, 89).
int apply_status_letter(Variable* variable, int letter);

// The variable subsheet's own fields.
int accept_first_guess(TextBuffer* text, void* row);
int accept_display_unit(TextBuffer* text, void* row);
int accept_calculation_unit(TextBuffer* text, void* row);
