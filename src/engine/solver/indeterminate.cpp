// The record of indeterminate consistency checks (see indeterminate.h).
#include "engine/solver/indeterminate.h"

#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/solver/direct.h"

namespace {

constexpr int MAX_NOTES = 64;

struct Note {
    const RuleNode* node;
    int code;
};

Note notes[MAX_NOTES];
int note_count = 0;

struct QuietResult {
    RuleNode* node;
    const Value* target;
};
QuietResult quiet_results[MAX_NOTES];
int quiet_count = 0;

bool in_list(const RuleNode* first, const RuleNode* wanted) {
    for (const RuleNode* node = first; node; node = node->next)
        if (node == wanted) return true;
    return false;
}

// The rule whose condition or body holds the node, or null.
RuleRow* rule_of(const RuleNode* node) {
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
        if (!row) continue;
        if (in_list(row->compiled, node) || (row->condition && in_list(row->condition->nodes, node))) return row;
    }
    return nullptr;
}

int code_in(const RuleNode* first) {
    for (const RuleNode* node = first; node; node = node->next)
        for (int i = 0; i < note_count; ++i)
            if (notes[i].node == node) return notes[i].code;
    return 0;
}

}  // namespace

void note_indeterminate_check(const RuleNode* node, int code) {
    for (int i = 0; i < note_count; ++i)
        if (notes[i].node == node) return;
    if (note_count < MAX_NOTES) notes[note_count++] = {node, code};
}

void note_quiet_result(RuleNode* node, const Value* target) {
    if (quiet_count < MAX_NOTES) quiet_results[quiet_count++] = {node, target};
}

RuleRow* recheck_quiet_results() {
    for (int i = 0; i < quiet_count; ++i) {
        QuietResult q = quiet_results[i];
        if (!value_known(q.target) || q.node->status != NODE_DONE) continue;
        RuleRow* row = rule_of(q.node);
        if (!row || row->status != RULE_SATISFIED) continue;
        q.node->status = NODE_UNSOLVED;
        evaluate_node(q.node);
        if (q.node->status == NODE_DONE) continue;
        if (q.node->status > 0) {
            row->status = q.node->status;
            return row;
        }
        q.node->status = NODE_UNSOLVED;
        row->status = RULE_UNSATISFIED;
    }
    return nullptr;
}

void forget_indeterminate_checks() {
    note_count = 0;
    quiet_count = 0;
}

int indeterminate_code_of(const RuleRow* row) {
    if (!row || note_count == 0) return 0;
    int code = row->condition ? code_in(row->condition->nodes) : 0;
    return code ? code : code_in(row->compiled);
}

const char* indeterminate_form(int code) {
    switch (code) {
    case ERR_QUIET_DIVISION: return "0/0";
    case ERR_QUIET_POWER: return "0^0";
    default: return "ATAN2(0, 0)";
    }
}
