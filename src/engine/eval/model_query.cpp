// Functions that look at the model through symbolic values naming
// variables: GIVEN, KNOWN and EVLTD test how a variable got its value,
// VALUE reads a variable's value by name, and SYS_INFO maps one fixed name
// to another (SYS_INFO('Program) is 'Zavrin, SYS_INFO('Version) is 'V1, any
// other name gives 'Unknown; the mapping also runs backwards).
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/eval/function_routines.h"
#include "engine/eval/kernel.h"
#include "engine/eval/operators.h"

// Parallel tables: the key at index i maps to the value at index i, in either direction. The last
// entry of each is the fallback for any name not matched among the earlier ones.
const char* const info_keys[INFO_NAMES] = {"Program", "Version", "Unknown"};
const char* const info_values[INFO_NAMES] = {"Zavrin", "V1", "Unknown"};

namespace {

// One shared Value returned by every map_symbol call; each call overwrites it, so the pointer is
// good only until the next mapping.
Value mapped_value;

// Null unless v is of kind 100, its number names a symbol entry, and variable_find yields a
// variable for that entry.
Variable* named_variable(const Value* v) {
    if (value_kind(v) != 100) return nullptr;
    NameEntry* entry = number_symbol(v->number);
    return entry ? variable_find(entry) : nullptr;
}

}  // namespace

// With k ≥ 3 operands the first k−2 are the tested names and the last two are the then and else
// values; with k = 1 the one name is tested and 1 or 0 is produced; k = 2 has no meaning and gets
// the function's code. The query waits until every tested name is known. A type up to VALUE_GUESS
// counts as given, and VALUE_COMPUTED counts as evaluated. When evaluated types are accepted, an
// unsatisfied single test waits rather than answer 0, since a variable may still be computed
// later.
int variable_state_query(RuleNode* node, int accept_given, int accept_evaluated, int code) {
    int k = node->operandCount;
    if (k == 2) {
        node->status = static_cast<int16_t>(code);
        return 1;
    }
    int tested = k >= 3 ? k - 2 : 1;
    int known = 0;
    bool satisfied = true;
    for (int i = 0; i < tested; ++i) {
        const Value* argument = node->operands[i];
        if (!value_known(argument)) continue;
        ++known;
        if (value_kind(argument) != 100) {
            node->status = static_cast<int16_t>(code);
            return 1;
        }
        Variable* variable = named_variable(argument);
        int type = variable ? int(variable->value->type) : int(VALUE_UNKNOWN);
        bool ok = variable && ((accept_given && type <= VALUE_GUESS) || (accept_evaluated && type == VALUE_COMPUTED));
        if (!ok) satisfied = false;
    }
    if (known < tested) return 0;
    if (k == 1) {
        if (accept_evaluated && !satisfied) return 0;
        value_set_computed(work_value, satisfied ? 1.0 : 0.0);
        return equate_values(node, work_value, node->result);
    }
    Value* chosen = satisfied ? node->operands[k - 2] : node->operands[k - 1];
    return equate_values(node, chosen, node->result);
}

// KNOWN('a, 'b, x, y) with both variables given selects x, otherwise y.
int given_routine(RuleNode* node) { return variable_state_query(node, 1, 0, ERR_GIVEN); }
int known_routine(RuleNode* node) { return variable_state_query(node, 1, 1, ERR_KNOWN); }
int evltd_routine(RuleNode* node) { return variable_state_query(node, 0, 1, ERR_EVLTD); }

// Waits for the name. Anything other than a symbol naming an existing variable gives ERR_VALUE;
// otherwise the variable's own Value is equated with the result.
int value_routine(RuleNode* node) {
    Value* s = node->operands[0];
    if (!value_known(s)) return 0;
    Variable* variable = named_variable(s);
    if (!variable) {
        node->status = ERR_VALUE;
        return 1;
    }
    return equate_values(node, variable->value, node->result);
}

// Scans from[0 .. INFO_NAMES−2]; a symbol not found, or a number with no symbol entry, leaves i at
// the last index, the fallback. For example, the key "Version" at index 1 maps to to[1]. The
// answer is null only when interning the target fails.
Value* map_symbol(const char* const* from, const char* const* to, const Value* v) {
    NameEntry* entry = number_symbol(v->number);
    int i = 0;
    while (i < INFO_NAMES - 1 && !(entry && text_compare_with(entry->text, from[i]) == 0)) ++i;
    NameEntry* target = intern_name_string(to[i]);
    if (!target) return nullptr;
    mapped_value.type = VALUE_CONSTANT;
    mapped_value.number = symbol_number(target);
    mapped_value.owner = &mapped_value;
    return &mapped_value;
}

// Runs backwards when the argument is unknown and the result known. A numeric value on the known
// side is ERR_EVALUATION either way, and a failed mapping is reported as ERR_OUT_OF_MEMORY.
int sys_info_routine(RuleNode* node) {
    Value* s = node->operands[0];
    Value* y = node->result;
    Value* mapped;
    if (!value_known(s)) {
        if (!value_known(y)) return 0;
        if (value_kind(y) == 1) {
            node->status = ERR_EVALUATION;
            return 1;
        }
        mapped = map_symbol(info_values, info_keys, y);
        if (!mapped) {
            node->status = ERR_OUT_OF_MEMORY;
            return 1;
        }
        return equate_values(node, mapped, s);
    }
    if (value_kind(s) == 1) {
        node->status = ERR_EVALUATION;
        return 1;
    }
    mapped = map_symbol(info_keys, info_values, s);
    if (!mapped) {
        node->status = ERR_OUT_OF_MEMORY;
        return 1;
    }
    return equate_values(node, mapped, y);
}
