// The record of indeterminate consistency checks (see indeterminate.h).
#include "engine/solver/indeterminate.h"

#include <unordered_map>
#include <vector>

#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/solver/direct.h"

namespace {

// While large models are off at most this many notes of each kind are kept,
// as the program always did; with them on, every note is.
constexpr std::size_t SMALL_MODEL_NOTES = 64;

std::size_t note_limit() { return large_models ? static_cast<std::size_t>(-1) : SMALL_MODEL_NOTES; }

std::unordered_map<const RuleNode*, int> notes;  // node -> its first quiet code

struct QuietResult {
    RuleNode* node;
    const Value* target;
};
std::vector<QuietResult> quiet_results;

void add_nodes(const RuleNode* first, RuleRow* row, std::unordered_map<const RuleNode*, RuleRow*>& rules) {
    for (const RuleNode* node = first; node; node = node->next) rules.emplace(node, row);
}

// Which rule holds each node, its condition's or its body's.
std::unordered_map<const RuleNode*, RuleRow*> rules_of_nodes() {
    std::unordered_map<const RuleNode*, RuleRow*> rules;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
        if (!row) continue;
        add_nodes(row->compiled, row, rules);
        if (row->condition) add_nodes(row->condition->nodes, row, rules);
    }
    return rules;
}

int code_in(const RuleNode* first) {
    for (const RuleNode* node = first; node; node = node->next) {
        auto found = notes.find(node);
        if (found != notes.end()) return found->second;
    }
    return 0;
}

}  // namespace

void note_indeterminate_check(const RuleNode* node, int code) {
    if (notes.size() < note_limit()) notes.emplace(node, code);
}

void note_quiet_result(RuleNode* node, const Value* target) {
    if (quiet_results.size() < note_limit()) quiet_results.push_back({node, target});
}

RuleRow* recheck_quiet_results() {
    std::unordered_map<const RuleNode*, RuleRow*> rules;
    // Index by index: a check run again may note further results.
    for (std::size_t i = 0; i < quiet_results.size(); ++i) {
        QuietResult q = quiet_results[i];
        if (!value_known(q.target) || q.node->status != NODE_DONE) continue;
        if (rules.empty()) rules = rules_of_nodes();
        auto found = rules.find(q.node);
        RuleRow* row = found == rules.end() ? nullptr : found->second;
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
    notes.clear();
    quiet_results.clear();
}

int indeterminate_code_of(const RuleRow* row) {
    if (!row || notes.empty()) return 0;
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
