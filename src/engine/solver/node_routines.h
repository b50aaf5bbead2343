// The generic node routines and the shared helpers that operator and
// function routines use to compute or check a value of their node.
//
// Contract of a node routine: called with a node whose status is not 0; it
// returns 0 when it could do nothing with the values known now (the node
// keeps its status), nonzero when it acted, having set the node's status to
// 0 (done), -4 (acted, call again) or an error code 1..40. It writes values
// into its own node's Values only, with type 4 (computed).
#pragma once

#include "engine/rules/graph.h"

int evaluate_constant(RuleNode* node);
int evaluate_unary(RuleNode* node);
int evaluate_binary(RuleNode* node);

// Runs `routine` on `inputs`; stores the result in `target` with type 4, or
// handles the quiet codes 8, 9, 10 and failures as the dispatch does.
// A null routine clears the error and returns 0.
int apply_handler(NumericRoutine routine, const double* inputs, RuleNode* node, Value* target);

// apply_handler when the target is unknown; otherwise computes and compares
// (status 0 on agreement, 40 and the error cleared on disagreement). A
// comparison whose computation ends in a quiet code decides nothing: the
// node stays unsolved (-5), the check is noted and the result is 0.
int compute_or_check(NumericRoutine routine, const double* inputs, RuleNode* node, Value* target);

// Checks fully known values: the descriptor's check routine, or forward and
// approx_equal(result, computed). inputs = (result, operands...). A quiet
// code decides nothing, as in compute_or_check: status -5, result 0.
int check_known(const HandlerSet* handlers, const double* inputs, int operand_count, RuleNode* node);

// True when eval_error is 0; for 8, 9 and 10 clears it and is true.
bool error_is_benign();
