// Operator descriptors: how each operator and built-in function is built.
//
// A descriptor names its node routine and, for operators and functions that
// work on plain numbers, a HandlerSet of forward, check and inverse routines.
// The constructors allocate the descriptor, its name buffer and its handler
// records together (nothing stays allocated when one fails) and enter every
// descriptor whose precedences are 6 and 6 into the function table. The
// built-in operators are global descriptors created once at start.
#pragma once

#include "engine/rules/graph.h"

// Precedence pair that marks a built-in function.
constexpr int FUNCTION_PRECEDENCE = 6;

// The general constructor; the inverse routines may be null. For a
// one-operand descriptor only inverse_first is used.
OperatorDescriptor* create_descriptor(const char* name, int min_args, int max_args, int prec_in,
                                      int prec_stack, NodeRoutine evaluate, CheckRoutine check,
                                      NumericRoutine forward, NumericRoutine inverse_first,
                                      NumericRoutine inverse_second);
// No operands, precedences 6 and 6, evaluate_constant.
OperatorDescriptor* create_constant_function(const char* name, NumericRoutine forward);
// One operand, precedences 6 and 6, evaluate_unary.
OperatorDescriptor* create_unary_function(const char* name, CheckRoutine check, NumericRoutine forward,
                                          NumericRoutine inverse);
// Two operands, evaluate_binary.
OperatorDescriptor* create_binary(const char* name, int prec_in, int prec_stack, CheckRoutine check,
                                  NumericRoutine forward, NumericRoutine inverse_first,
                                  NumericRoutine inverse_second);
// A function with its own node routine and no handlers, precedences 6 and 6.
OperatorDescriptor* create_list_function(const char* name, int min_args, int max_args, NodeRoutine evaluate);
// An operator with its own node routine (or none) and no handlers.
OperatorDescriptor* create_fixed_descriptor(const char* name, int count, int prec_in, int prec_stack,
                                            NodeRoutine evaluate);

// The built-in operators (tags in quotes: the descriptor's name).
extern OperatorDescriptor* op_lparen;     // "("
extern OperatorDescriptor* op_rparen;     // ")"
extern OperatorDescriptor* op_comma;      // ","
extern OperatorDescriptor* op_identity;   // " ", also in the function table
extern OperatorDescriptor* op_negate;     // "|"
extern OperatorDescriptor* op_add;        // "+"
extern OperatorDescriptor* op_sub;        // "-"
extern OperatorDescriptor* op_mul;        // "*"
extern OperatorDescriptor* op_div;        // "/"
extern OperatorDescriptor* op_pow;        // "^"
extern OperatorDescriptor* op_equation;   // "="
extern OperatorDescriptor* op_eq;         // "="
extern OperatorDescriptor* op_ne;         // "<"
extern OperatorDescriptor* op_lt;         // ">"
extern OperatorDescriptor* op_gt;         // ">"
extern OperatorDescriptor* op_le;         // ">"
extern OperatorDescriptor* op_ge;         // ">"
extern OperatorDescriptor* op_cneg;       // "&"
extern OperatorDescriptor* op_cadd;       // "&"
extern OperatorDescriptor* op_csub;       // "&"
extern OperatorDescriptor* op_cmul;       // "&"
extern OperatorDescriptor* op_cdiv;       // "&"
extern OperatorDescriptor* op_cequation;  // "&"
extern OperatorDescriptor* op_ceq;        // "&"
extern OperatorDescriptor* op_cne;        // "&"

// Creates the operator descriptors above; 0 when memory is exhausted.
int create_operator_descriptors();
