// The direct solver's passes over rules and node lists.
#include "engine/solver/direct.h"

#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/solver/direct_queue.h"
#include "engine/solver/indeterminate.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_hooks.h"

int16_t last_rule_error = 0;
int32_t direct_pass_count = 0;

namespace {

// The rule sheet's row slots, 0 to `last` (from sheet_recount, so both the
// sheet and its rows exist when `last` is 0 or more). The passes read them
// directly: a solve never adds or removes rows.
void* const* rule_slots() { return rule_sheet->rows->slots; }

void reset_nodes(RuleNode* first) {
    for (RuleNode* node = first; node; node = node->next) {
        // Read once: the type codes written below could alias them.
        Value** operands = node->operands;
        int count = node->operandCount;
        for (int i = 0; i < count; ++i)
            if (Value* v = operands[i]) value_reset(v);
        node->status = NODE_UNSOLVED;
    }
}

void mark_value(Value* value, int code) {
    if (!value) return;
    switch (value->type) {
        case VALUE_CONSTANT:
        case VALUE_GUESS:
        case VALUE_OVERDEFINED:
        case VALUE_OVERDEFINED_INPUT: return;
        case VALUE_INPUT:
            if (code >= ERR_INCONSISTENT) value->type = VALUE_OVERDEFINED_INPUT;
            return;
        case VALUE_COMPUTED: value->type = code >= ERR_INCONSISTENT ? VALUE_OVERDEFINED : VALUE_ERROR; return;
        default: value->type = VALUE_FAILED; return;
    }
}

bool list_has_status(RuleNode* first, int code) {
    for (RuleNode* node = first; node; node = node->next)
        if (node->status == code) return true;
    return false;
}

}  // namespace

void reset_rules() {
    forget_indeterminate_checks();
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<RuleRow*>(rule_slots()[i]);
        if (!row || row->status == RULE_COMMENT || row->status == RULE_UNPARSED) continue;
        reset_nodes(row->compiled);
        if (row->condition) {
            row->status = RULE_UNDETERMINED;
            if (row->condition->value) value_reset(row->condition->value);
            reset_nodes(row->condition->nodes);
        } else {
            row->status = RULE_UNSATISFIED;
        }
    }
}

int evaluate_node(RuleNode* node) {
    if (solver_break_pending()) {
        node->status = ERR_ABORTED;
        return 1;
    }
    if (!node->op->evaluate) return 0;
    return node->op->evaluate(node);
}

int propagate_nodes(RuleNode* first, bool single_pass) {
    bool earlier_pass_acted = false;
    for (;;) {
        bool all_done = true;
        bool none_acted = true;
        for (RuleNode* node = first; node; node = node->next) {
            if (node->status == NODE_DONE) continue;
            // A routine that acted but left its node unsolved (a check that
            // could not decide) has done nothing a pass can build on.
            if (evaluate_node(node) && node->status != NODE_UNSOLVED) {
                none_acted = false;
                if (node->status == NODE_PARTIAL) {
                    all_done = false;
                } else if (node->status != NODE_DONE) {
                    return node->status;
                }
            } else {
                all_done = false;
            }
        }
        if (all_done) return 0;
        if (none_acted) return earlier_pass_acted ? -2 : NODE_UNSOLVED;
        if (single_pass) return -2;
        earlier_pass_acted = true;
    }
}

int propagate_rule(RuleRow* row, bool single_pass) {
    if (!row || row->status > RULE_UNSATISFIED_ALT) return 0;
    if (row->status == RULE_UNDETERMINED && row->condition) {
        RuleCondition* condition = row->condition;
        int c = propagate_nodes(condition->nodes, single_pass);
        if (c == NODE_UNSOLVED) return 0;
        if (c != 0 && c != -2) {
            row->status = static_cast<int16_t>(c);
            return 1;
        }
        Value* value = condition->value;
        // Every node of a finished condition is done; if its value is still
        // unknown (0/0, say), nothing more will come of it.
        if (!value_known(value)) return c == -2 ? 1 : 0;
        if (value->number == 0.0) {
            row->status = RULE_IGNORED;
            return 0;
        }
        if (value->number != 1.0) {
            row->status = ERR_BOOLEAN;
            return 1;
        }
    }
    int s = propagate_nodes(row->compiled, single_pass);
    row->status = static_cast<int16_t>(s);
    if (s == -2) {
        row->status = RULE_UNSATISFIED;
        return 1;
    }
    return s >= 0 ? 1 : 0;
}

void mark_rule_values(RuleRow* row, int code) {
    RuleNode* list = row->compiled;
    if (row->condition && list_has_status(row->condition->nodes, code)) list = row->condition->nodes;
    for (RuleNode* node = list; node; node = node->next) {
        mark_value(node->result, code);
        for (int i = 0; i < node->operandCount; ++i) mark_value(node->operands[i], code);
    }
}

int note_rule_error(RuleRow* row) {
    if (row->status <= 0) return 0;
    last_rule_error = row->status;
    if (row->status == ERR_ABORTED)
        reset_rules();
    else
        mark_rule_values(row, row->status);
    return 1;
}

int direct_solve() {
    int last = sheet_recount(rule_sheet);
    clear_eval_error();
    reset_rules();
    int result = 1;
    direct_pass_count = 0;
    // Each pass visits, in sheet order, the rules that a change may have
    // set going (all of them in the first); the others would do nothing.
    queue_start(last);
    for (bool progress = true; progress && result;) {
        progress = false;
        ++direct_pass_count;
        if (!queue_next_pass()) break;
        for (int i = queue_take(); i >= 0; i = queue_take()) {
            auto* row = static_cast<RuleRow*>(rule_slots()[i]);
            queue_before(i);
            int acted = propagate_rule(row);
            queue_after(i, acted && row->status <= RULE_UNSATISFIED_ALT);
            if (!acted) continue;
            if (note_rule_error(row)) {
                result = 0;
                break;
            }
            progress = true;
        }
    }
    // A node that found any value fits its target, which another node then
    // gave a value: checked now, it must agree too.
    if (result)
        if (RuleRow* row = recheck_quiet_results(); row && note_rule_error(row)) result = 0;
    if (iteration_count < 0) solver_redraw(1, 0);
    return result;
}
