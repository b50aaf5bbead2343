// Node routines of the built-in functions that work on the node itself:
// list, logic and rounding functions, the pair-result functions and the
// model-query functions; and the numeric routines they share.
#pragma once

#include "engine/core/value.h"
#include "engine/rules/graph.h"

// Shared by the list and logic functions.
bool all_operands_known(const RuleNode* node);
// The operand's number in *x, or status 35 and false for a symbolic value.
bool operand_number(RuleNode* node, int i, double* x);
int store_list_result(RuleNode* node, double v);
bool truth_values_valid(RuleNode* node);
int junction_forward(RuleNode* node, int b);
int junction_all(RuleNode* node, int b);
int junction_one(RuleNode* node, int b);

// List functions and ROUND.
int sum_routine(RuleNode* node);
int poly_routine(RuleNode* node);
int npv_routine(RuleNode* node);
int min_routine(RuleNode* node);
int max_routine(RuleNode* node);
int member_routine(RuleNode* node);
int round_routine(RuleNode* node);

// Logic functions.
double not_forward(const double* in);  // 1 - a, also the inverse
double eqv_forward(const double* in);  // 1 when equal, also both inverses
int not_routine(RuleNode* node);
int eqv_routine(RuleNode* node);
int and_routine(RuleNode* node);
int or_routine(RuleNode* node);
int imply_routine(RuleNode* node);

// Pair-result functions.
int rcis_routine(RuleNode* node);
int rcisd_routine(RuleNode* node);
int divide_routine(RuleNode* node);
int power_routine(RuleNode* node);
// Complex z to the integer power k, assigned or checked into the node's
// result (real part) and its last slot (imaginary part).
void integer_power(double zr, double zi, int k, RuleNode* node);

// Model-query functions.
int variable_state_query(RuleNode* node, int accept_given, int accept_evaluated, int code);
int given_routine(RuleNode* node);
int known_routine(RuleNode* node);
int evltd_routine(RuleNode* node);
int value_routine(RuleNode* node);
int sys_info_routine(RuleNode* node);

// The names SYS_INFO maps between: entry i of one belongs to entry i of the
// other; the last entry of both is the fallback.
constexpr int INFO_NAMES = 3;
extern const char* const info_keys[INFO_NAMES];
extern const char* const info_values[INFO_NAMES];
// A constant symbolic Value holding to[i], i being the index of v's name in
// from (the last index when neither of the first two matches); nullptr when
// the name cannot be interned. The Value is reused by the next call.
Value* map_symbol(const char* const* from, const char* const* to, const Value* v);
