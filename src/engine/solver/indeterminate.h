// The consistency checks of the last propagation that could not decide.
//
// When every value of a node is known, the node checks them against each
// other. Where that check ends in a quiet indeterminate code (0/0, 0^0, the
// angle of the origin), any value would fit, so the check proves nothing: the
// node stays unsolved and its rule unsatisfied, and the node is noted here
// with its code so that the explanation can name the rule and the form. The
// notes are forgotten by every reset of the rules, so they always describe
// the propagation that ran last.
#pragma once

#include "engine/rules/graph.h"

// Notes that the check of `node` ended in the quiet `code` (8, 9 or 10).
// A node noted already keeps its first note. While large models are off at
// most 64 notes are kept (and 64 quiet results).
void note_indeterminate_check(const RuleNode* node, int code);

// Notes that `node` computed nothing for `target` because of a quiet code:
// any value fits, so the node is done; should the target be given a value
// by another node, the node must be checked again (recheck_quiet_results).
void note_quiet_result(RuleNode* node, const Value* target);

// Checks again every node noted by note_quiet_result whose target is known
// now. A check that cannot decide leaves its rule unsatisfied (-5, from 0);
// one that finds the values inconsistent (or failing) gives its rule that
// code, and the result is then the row of that rule (its RuleRow), else
// null. The direct solver calls it once its passes end.
RuleRow* recheck_quiet_results();

// Forgets every note (every reset of the rules does this).
void forget_indeterminate_checks();

// The quiet code noted for a node of this rule (its condition or its body),
// or 0 when none was noted.
int indeterminate_code_of(const RuleRow* row);

// The form a quiet code stands for: "0/0", "0^0" or "ATAN2(0, 0)".
const char* indeterminate_form(int code);
