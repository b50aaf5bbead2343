// The built-in function table: registration, lookup and the list of the
// 57 functions in the order they are entered.
#include "engine/rules/functions.h"

#include "engine/eval/erf_gamma.h"
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/eval/numeric_functions.h"
#include "engine/eval/operators.h"
#include "engine/rules/descriptors.h"

// Holds the built-in function table, 32 buckets of chains linked through
// OperatorDescriptor::chain, and fills it. init_rule_language empties the table and the four
// pair-result pointers, prepares scratch storage, then creates the operators and the functions.
// Each constructor that sees precedences 6 and 6 calls register_function, which pushes the
// descriptor onto its bucket's front. lookup_function searches a bucket by the exact name and,
// failing that, by an upper-cased copy.
OperatorDescriptor* function_table[FUNCTION_BUCKETS];
TextBuffer* name_scratch;
// Assigned while the functions are created; has_pair_result compares descriptors with these four.
OperatorDescriptor* fn_divide;
OperatorDescriptor* fn_power;
OperatorDescriptor* fn_rcis;
OperatorDescriptor* fn_rcisd;

namespace {

constexpr int NAME_SCRATCH_CAPACITY = 200;
// Upper operand bound for open-ended lists; it must fit the descriptor's uint8_t maxArgs.
constexpr int MANY = 99;

OperatorDescriptor* search_bucket(const TextBuffer* name) {
    // The chain is walked from its head, so of two equal names the one registered later is found.
    for (OperatorDescriptor* d = function_table[text_hash(name, FUNCTION_BUCKETS)]; d; d = d->chain)
        if (text_compare(d->name, name) == 0) return d;
    return nullptr;
}

// Creates the functions; false when memory ran out.
bool create_functions() {
    bool ok = true;
    // Records a failure but hands the pointer back, so creation goes on after a null and the
    // pair-result globals can be assigned from the call.
    auto made = [&ok](OperatorDescriptor* d) {
        if (!d) ok = false;
        return d;
    };
    made(create_unary_function("ERF", nullptr, erf_forward, erf_inverse));
    made(create_unary_function("GAMMA", nullptr, gamma_forward, gamma_inverse));
    made(create_binary("ATAN2D", 6, 6, atan2d_check, atan2d_forward, atan2d_inverse_first, atan2d_inverse_second));
    made(create_unary_function("SIND", nullptr, sind_forward, asind_forward));
    // The inverse trigonometric functions reuse the plain ones swapped: ASIN's forward is
    // sin_inverse and its inverse is sin_forward, so solving ASIN(x) = 0.5 for x passes the result
    // 0.5 to sin_forward.
    made(create_unary_function("ASIN", asin_check, sin_inverse, sin_forward));
    made(create_unary_function("ASIND", asind_check, asind_forward, sind_forward));
    made(create_unary_function("COSD", nullptr, cosd_forward, acosd_forward));
    made(create_unary_function("ACOS", acos_check, cos_inverse, cos_forward));
    made(create_unary_function("ACOSD", acosd_check, acosd_forward, cosd_forward));
    made(create_unary_function("TAND", nullptr, tand_forward, atand_forward));
    made(create_unary_function("ATAN", atan_check, tan_inverse, tan_forward));
    made(create_unary_function("ATAND", atand_check, atand_forward, tand_forward));
    made(create_unary_function("SINH", nullptr, sinh_forward, asinh_forward));
    made(create_unary_function("ASINH", nullptr, asinh_forward, sinh_forward));
    made(create_unary_function("COSH", nullptr, cosh_forward, acosh_forward));
    made(create_unary_function("ACOSH", nullptr, acosh_forward, cosh_forward));
    made(create_unary_function("TANH", nullptr, tanh_forward, atanh_forward));
    made(create_unary_function("ATANH", nullptr, atanh_forward, tanh_forward));
    made(create_list_function("SYS_INFO", 1, 1, sys_info_routine));
    made(create_list_function("VALUE", 1, 1, value_routine));
    fn_rcis = made(create_list_function("RCIS", 2, 2, rcis_routine));
    fn_rcisd = made(create_list_function("RCISD", 2, 2, rcisd_routine));
    fn_divide = made(create_list_function("DIVIDE", 2, 2, divide_routine));
    made(create_binary("ROOT", 6, 6, nullptr, root_forward, root_inverse_first, root_inverse_second));
    fn_power = made(create_list_function("POWER", 2, 2, power_routine));
    made(create_list_function("POLY", 2, MANY, poly_routine));
    // Created as a unary function to get its handler records, then its node routine is replaced;
    // the replacement is skipped when creation failed.
    if (OperatorDescriptor* d = made(create_unary_function("NOT", nullptr, not_forward, not_forward)))
        d->evaluate = not_routine;
    if (OperatorDescriptor* d = made(create_binary("EQV", 6, 6, nullptr, eqv_forward, eqv_forward, eqv_forward)))
        d->evaluate = eqv_routine;
    made(create_list_function("IMPLY", 2, 2, imply_routine));
    made(create_list_function("OR", 0, MANY, or_routine));
    made(create_list_function("AND", 0, MANY, and_routine));
    // A null inverse leaves no InverseSet, so handlers->inverse is null for ABS, CEILING, FLOOR,
    // SGN and INT.
    made(create_unary_function("ABS", nullptr, abs_forward, nullptr));
    made(create_binary("ATAN2", 6, 6, atan2_check, atan2_forward, atan2_inverse_first, atan2_inverse_second));
    made(create_unary_function("CEILING", nullptr, ceiling_forward, nullptr));
    made(create_unary_function("FLOOR", nullptr, floor_forward, nullptr));
    made(create_constant_function("E", e_forward));
    made(create_list_function("EVLTD", 1, 100, evltd_routine));
    made(create_list_function("KNOWN", 1, 100, known_routine));
    made(create_list_function("MIN", 1, 100, min_routine));
    made(create_list_function("MAX", 1, 100, max_routine));
    made(create_list_function("MEMBER", 2, MANY, member_routine));
    made(create_binary("MOD", 6, 6, nullptr, mod_forward, nullptr, nullptr));
    made(create_list_function("NPV", 2, MANY, npv_routine));
    made(create_list_function("ROUND", 1, 2, round_routine));
    made(create_unary_function("SGN", nullptr, sgn_forward, nullptr));
    made(create_unary_function("INT", nullptr, int_forward, nullptr));
    made(create_unary_function("SIN", nullptr, sin_forward, sin_inverse));
    made(create_unary_function("COS", nullptr, cos_forward, cos_inverse));
    made(create_unary_function("TAN", nullptr, tan_forward, tan_inverse));
    made(create_unary_function("LN", nullptr, ln_forward, exp_forward));
    made(create_unary_function("LOG", nullptr, log_forward, log_inverse));
    made(create_unary_function("EXP", nullptr, exp_forward, ln_forward));
    made(create_constant_function("PI", pi_forward));
    made(create_list_function("GIVEN", 1, 100, given_routine));
    made(create_binary("STEP", 6, 6, nullptr, step_forward, nullptr, nullptr));
    made(create_list_function("SUM", 1, MANY, sum_routine));
    made(create_unary_function("SQRT", nullptr, sqrt_forward, sqrt_inverse));
    return ok;
}

}  // namespace

void register_function(OperatorDescriptor* descriptor) {
    int bucket = text_hash(descriptor->name, FUNCTION_BUCKETS);
    descriptor->chain = function_table[bucket];
    function_table[bucket] = descriptor;
}

OperatorDescriptor* lookup_function(TextBuffer* name) {
    if (OperatorDescriptor* d = search_bucket(name)) return d;
    // The retry works on a copy, so the caller's buffer keeps its case; a failed copy ends the
    // lookup with nullptr. Example: "sqrt" misses, the copy becomes "SQRT" and finds the square
    // root.
    TextBuffer* upper = text_copy(name);
    if (!upper) return nullptr;
    upper->cursor = 0;
    text_upper_rest(upper);
    OperatorDescriptor* d = search_bucket(upper);
    text_free(upper);
    return d;
}

int init_rule_language() {
    clear_eval_error();  // loads the floating-point control settings
    // The table and the pair-result pointers are cleared so a second run starts empty instead of
    // chaining new descriptors onto old ones.
    for (OperatorDescriptor*& head : function_table) head = nullptr;
    fn_divide = fn_power = fn_rcis = fn_rcisd = nullptr;
    complex_scratch_init();
    name_scratch = text_create(NAME_SCRATCH_CAPACITY);
    if (!name_scratch) return 0;
    // Operators come first, so op_identity is registered before the 57 functions; the first
    // failing step returns 0 and skips the rest.
    if (!create_operator_descriptors()) return 0;
    return create_functions() ? 1 : 0;
}
