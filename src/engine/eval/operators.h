// Node routines of the equation sign, the relational operators and the
// complex operators, and the shared pieces the function routines reuse.
#pragma once

#include "engine/core/value.h"
#include "engine/rules/graph.h"

// Unifies two Values: an unknown one receives the other's double (type 4);
// two known ones are checked (0, 40, or 35 for a number against a symbolic
// value). Returns 0 when both are unknown, else 1 with the status written.
int equate_values(RuleNode* node, Value* left, Value* right);
// relation -1, 0 or +1; sense 1 ("true when") or 0 ("true unless").
int compare_node(RuleNode* node, int relation, int sense);

int equation_routine(RuleNode* node);
int compare_eq_routine(RuleNode* node);
int compare_ne_routine(RuleNode* node);
int compare_lt_routine(RuleNode* node);
int compare_ge_routine(RuleNode* node);
int compare_gt_routine(RuleNode* node);
int compare_le_routine(RuleNode* node);

// Complex operators. A part status is -5 (nothing done), 0 (done) or an
// error code; returns 0 when no progress was made.
int combine_part_status(RuleNode* node, int real_status, int imaginary_status);
// Solves (a + b i) * (c + d i) = e + f i for the one unknown complex value.
int complex_product(Value* a, Value* b, Value* c, Value* d, Value* e, Value* f, RuleNode* node);
// The class of a complex value: -2 a part unknown, 0 numbers, 35 symbolic.
int complex_class(const Value* real, const Value* imaginary);

int complex_negate_routine(RuleNode* node);
int complex_add_routine(RuleNode* node);
int complex_sub_routine(RuleNode* node);
int complex_mul_routine(RuleNode* node);
int complex_div_routine(RuleNode* node);
int complex_equation_routine(RuleNode* node);
int complex_eq_routine(RuleNode* node);
int complex_ne_routine(RuleNode* node);

// Points the scratch node of the complex routines at its operand array.
void complex_scratch_init();
