// Building operator descriptors, and the built-in operators themselves.
#include "engine/rules/descriptors.h"

#include <cstring>

#include "engine/eval/arithmetic.h"
#include "engine/eval/operators.h"
#include "engine/rules/functions.h"
#include "engine/solver/node_routines.h"
#include "engine/system/memory.h"

// Builds OperatorDescriptor records and the 25 built-in operator descriptors held in the globals
// below. Every constructor funnels into create_descriptor, which allocates the descriptor and its
// name text and, only when needed, a HandlerSet and an InverseSet. It enters any descriptor whose
// precedences are 6 and 6 into the function table through register_function. init_rule_language
// calls create_operator_descriptors before the functions are created. has_pair_result lets
// free_node_list tell which descriptors yield a pair result, going by the '&' tag and the four
// pair-result pointers set in functions.cpp.
OperatorDescriptor* op_lparen;
OperatorDescriptor* op_rparen;
OperatorDescriptor* op_comma;
OperatorDescriptor* op_identity;
OperatorDescriptor* op_negate;
OperatorDescriptor* op_add;
OperatorDescriptor* op_sub;
OperatorDescriptor* op_mul;
OperatorDescriptor* op_div;
OperatorDescriptor* op_pow;
OperatorDescriptor* op_equation;
OperatorDescriptor* op_eq;
OperatorDescriptor* op_ne;
OperatorDescriptor* op_lt;
OperatorDescriptor* op_gt;
OperatorDescriptor* op_le;
OperatorDescriptor* op_ge;
OperatorDescriptor* op_cneg;
OperatorDescriptor* op_cadd;
OperatorDescriptor* op_csub;
OperatorDescriptor* op_cmul;
OperatorDescriptor* op_cdiv;
OperatorDescriptor* op_cequation;
OperatorDescriptor* op_ceq;
OperatorDescriptor* op_cne;

OperatorDescriptor* create_descriptor(const char* name, int min_args, int max_args, int prec_in,
                                      int prec_stack, NodeRoutine evaluate, CheckRoutine check,
                                      NumericRoutine forward, NumericRoutine inverse_first,
                                      NumericRoutine inverse_second) {
    int length = static_cast<int>(std::strlen(name));
    auto* d = alloc_record<OperatorDescriptor>();
    TextBuffer* text = text_create(length);
    // Handler records are made on demand: a HandlerSet only when a forward, check or inverse
    // routine is given, an InverseSet only when an inverse is. For "+" all three records are made;
    // for SUM, which has only a node routine, neither is, and d->handlers stays null.
    bool has_inverse = inverse_first || inverse_second;
    bool has_handlers = forward || check || has_inverse;
    HandlerSet* handlers = has_handlers ? alloc_record<HandlerSet>() : nullptr;
    InverseSet* inverse = has_inverse ? alloc_record<InverseSet>() : nullptr;
    // Every allocation is tried before any test, so one condition covers them all; on failure each
    // piece already made is released and nothing is registered.
    if (!d || !text || (has_handlers && !handlers) || (has_inverse && !inverse)) {
        release(inverse);
        release(handlers);
        text_free(text);
        release(d);
        return nullptr;
    }
    text_set(text, name);
    d->name = text;
    // Argument counts are narrowed to uint8_t and precedences to int16_t; the callers here pass at
    // most 100 arguments, which fits.
    d->minArgs = static_cast<uint8_t>(min_args);
    d->maxArgs = static_cast<uint8_t>(max_args);
    d->precIn = static_cast<int16_t>(prec_in);
    d->precStack = static_cast<int16_t>(prec_stack);
    d->evaluate = evaluate;
    d->handlers = handlers;
    if (handlers) {
        handlers->forward = forward;
        handlers->check = check;
        handlers->inverse = inverse;
    }
    if (inverse) {
        inverse->inverseFirst = inverse_first;
        inverse->inverseSecond = inverse_second;
    }
    // Only the 6, 6 pair marks a function, so create_binary("ATAN2D", 6, 6, ...) is registered
    // while "+" (10, 10) is not. Registration comes last, so a half-built descriptor never reaches
    // the table.
    if (prec_in == FUNCTION_PRECEDENCE && prec_stack == FUNCTION_PRECEDENCE) register_function(d);
    return d;
}

// A function of no operands such as PI: a HandlerSet with only a forward routine and no
// InverseSet.
OperatorDescriptor* create_constant_function(const char* name, NumericRoutine forward) {
    return create_descriptor(name, 0, 0, FUNCTION_PRECEDENCE, FUNCTION_PRECEDENCE, evaluate_constant, nullptr,
                             forward, nullptr, nullptr);
}

// The single inverse goes in inverse_first, the only slot a one-operand descriptor uses.
OperatorDescriptor* create_unary_function(const char* name, CheckRoutine check, NumericRoutine forward,
                                          NumericRoutine inverse) {
    return create_descriptor(name, 1, 1, FUNCTION_PRECEDENCE, FUNCTION_PRECEDENCE, evaluate_unary, check, forward,
                             inverse, nullptr);
}

OperatorDescriptor* create_binary(const char* name, int prec_in, int prec_stack, CheckRoutine check,
                                  NumericRoutine forward, NumericRoutine inverse_first,
                                  NumericRoutine inverse_second) {
    return create_descriptor(name, 2, 2, prec_in, prec_stack, evaluate_binary, check, forward, inverse_first,
                             inverse_second);
}

// The caller's bounds are kept as given, so POLY takes 2 to 99 operands and OR 0 to 99.
OperatorDescriptor* create_list_function(const char* name, int min_args, int max_args, NodeRoutine evaluate) {
    return create_descriptor(name, min_args, max_args, FUNCTION_PRECEDENCE, FUNCTION_PRECEDENCE, evaluate, nullptr,
                             nullptr, nullptr, nullptr);
}

OperatorDescriptor* create_fixed_descriptor(const char* name, int count, int prec_in, int prec_stack,
                                            NodeRoutine evaluate) {
    return create_descriptor(name, count, count, prec_in, prec_stack, evaluate, nullptr, nullptr, nullptr, nullptr);
}

// Creates all 25 descriptors before testing any, then returns 0 if one is null; those that
// succeeded stay assigned to their globals.
int create_operator_descriptors() {
    op_lparen = create_fixed_descriptor("(", 1, 2, 13, nullptr);
    op_rparen = create_fixed_descriptor(")", 0, 12, 14, nullptr);
    op_comma = create_fixed_descriptor(",", 0, 12, 14, nullptr);
    // Made as a unary function, so it is registered in the function table under the name " ".
    op_identity = create_unary_function(" ", nullptr, identity_forward, identity_forward);
    // Built directly because create_unary_function would force precedences 6 and 6 and register it
    // as a function; negate_forward serves as its own inverse.
    op_negate = create_descriptor("|", 1, 1, 4, 5, evaluate_unary, nullptr, negate_forward, negate_forward, nullptr);
    op_add = create_binary("+", 10, 10, nullptr, add_forward, add_inverse, add_inverse);
    op_sub = create_binary("-", 10, 10, nullptr, sub_forward, sub_inverse_first, sub_inverse_second);
    op_mul = create_binary("*", 8, 8, nullptr, mul_forward, mul_inverse, mul_inverse);
    op_div = create_binary("/", 8, 8, nullptr, div_forward, div_inverse_first, div_inverse_second);
    op_pow = create_binary("^", 3, 5, nullptr, pow_forward, pow_inverse_first, pow_inverse_second);
    op_equation = create_fixed_descriptor("=", 2, 18, 18, equation_routine);
    op_eq = create_fixed_descriptor("=", 2, 11, 11, compare_eq_routine);
    op_ne = create_fixed_descriptor("<", 2, 11, 11, compare_ne_routine);
    op_lt = create_fixed_descriptor(">", 2, 11, 11, compare_lt_routine);
    op_gt = create_fixed_descriptor(">", 2, 11, 11, compare_gt_routine);
    op_le = create_fixed_descriptor(">", 2, 11, 11, compare_le_routine);
    op_ge = create_fixed_descriptor(">", 2, 11, 11, compare_ge_routine);
    op_cneg = create_fixed_descriptor("&", 1, 4, 5, complex_negate_routine);
    op_cadd = create_fixed_descriptor("&", 2, 10, 10, complex_add_routine);
    op_csub = create_fixed_descriptor("&", 2, 10, 10, complex_sub_routine);
    op_cmul = create_fixed_descriptor("&", 2, 8, 8, complex_mul_routine);
    op_cdiv = create_fixed_descriptor("&", 2, 8, 8, complex_div_routine);
    op_cequation = create_fixed_descriptor("&", 2, 18, 18, complex_equation_routine);
    op_ceq = create_fixed_descriptor("&", 2, 11, 11, complex_eq_routine);
    op_cne = create_fixed_descriptor("&", 2, 11, 11, complex_ne_routine);
    OperatorDescriptor* all[] = {op_lparen, op_rparen, op_comma, op_identity, op_negate, op_add, op_sub,
                                 op_mul, op_div, op_pow, op_equation, op_eq, op_ne, op_lt, op_gt, op_le,
                                 op_ge, op_cneg, op_cadd, op_csub, op_cmul, op_cdiv, op_cequation, op_ceq, op_cne};
    for (OperatorDescriptor* d : all)
        if (!d) return 0;
    return 1;
}

// A null descriptor, a missing name or an empty name has no pair result.
bool has_pair_result(const OperatorDescriptor* op) {
    if (!op || !op->name || op->name->length == 0) return false;
    // Only the first character is switched on: every '&' operator has a pair result, while a name
    // starting with D, P or R counts only when the descriptor is one of the four pair-result
    // pointers, so ROUND, ROOT and POLY give false.
    switch (op->name->data[0]) {
    case '&': return true;
    case 'D':
    case 'P':
    case 'R': return op == fn_divide || op == fn_power || op == fn_rcis || op == fn_rcisd;
    default: return false;
    }
}
