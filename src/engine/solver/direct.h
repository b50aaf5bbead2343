// The direct solver: local propagation of known values through the rules.
//
// Every compiled rule is a list of nodes, and each node can compute any one
// of its values from the others. The solver visits the rules in rule-sheet
// order and the nodes of each rule in list order, again and again, until a
// whole pass changes nothing or a rule fails. A value computed by one node is
// at once seen by every node sharing its Value, in any rule. A pass skips
// the rules that nothing new could set going (direct_queue.h), with the same
// outcome as visiting them. Propagation allocates nothing from the arena.
#pragma once

#include <cstdint>

#include "engine/rules/graph.h"

// The status of the rule that stopped the last propagation with an error.
extern int16_t last_rule_error;
// The passes over the rules the last direct_solve made (the last one being
// the pass that changed nothing, unless a rule failed).
extern int32_t direct_pass_count;

// Resets every rule, then propagates over all rules. Returns 1 when no rule
// failed (unknowns may remain), 0 when one did (its status tells why, and its
// values are marked). Redraws the sheets at the end unless an iterative
// solution runs.
int direct_solve();

// Every compiled rule that is neither a comment nor unparsed: its operands
// become unknown again (inputs, guesses and constants stay), its nodes
// unsolved, its status -6 (with a condition) or -5.
void reset_rules();

// One rule's step within a pass; 1 when it made progress or failed.
// `single_pass` limits each node list to one pass (the residual search).
int propagate_rule(RuleRow* row, bool single_pass = false);

// Passes over a node list until nothing acts: 0 when every node is done, -2
// when nodes acted but not all are done, -5 when none acted, or the error
// code of the node that failed. With `single_pass`, one pass only.
int propagate_nodes(RuleNode* first, bool single_pass = false);

// Polls the break key (status 37 when pressed), else runs the node's routine.
int evaluate_node(RuleNode* node);

// For a row whose status is an error code: records it in last_rule_error
// and marks the rule's values (a break resets every rule instead). Returns
// 1 then, else 0.
int note_rule_error(RuleRow* row);

// Marks the values of the failed rule (the condition's nodes when the
// failure came from there): computed values become errors, or overdefined
// for an inconsistency (40), which also marks inputs as overdefined inputs;
// unknowns become failed.
void mark_rule_values(RuleRow* row, int code);
