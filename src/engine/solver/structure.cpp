// Collecting the unsatisfied equations and their unknowns, and evaluating one.
#include "engine/solver/structure.h"

#include <cmath>
#include <unordered_map>

#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/rules/descriptors.h"
#include "engine/solver/direct.h"

namespace {

// Only a compiled rule that is still unsatisfied, whose condition (if any) has a known value, and
// whose last node is an equation qualifies. A null row does not.
bool is_equation_rule(const RuleRow* row) {
    if (!row || !row->compiled || row->status != RULE_UNSATISFIED) return false;
    if (row->condition && !value_known(row->condition->value)) return false;
    const RuleNode* last = last_node_of(row->compiled);
    return last && last->op == op_equation;
}

// A Value an evaluation must forget: a node's result or a slot a node
// writes; constants (literals, inputs like the zero imaginary part) never
// change and are left out, as is a Value already taken.
void take_scratch(Value* v, std::vector<Value*>& scratch, size_t from) {
    // The duplicate search starts at `from`, so it covers only the current rule's entries. Each
    // rule therefore owns its scratch range even when Values are shared.
    if (v->type == VALUE_CONSTANT || v->type == VALUE_INPUT) return;
    for (size_t k = from; k < scratch.size(); ++k)
        if (scratch[k] == v) return;
    scratch.push_back(v);
}

// The values the rule's nodes compute go to scratch; its unknown variables
// to `named`.
void collect(const RuleRow* row, const std::unordered_map<Value*, Variable*>& variables, std::vector<Value*>& scratch,
             std::vector<Variable*>& named) {
    size_t from = scratch.size();
    for (RuleNode* node = row->compiled; node; node = node->next) {
        take_scratch(node->result, scratch, from);
        for (int i = 0; i < node->operandCount; ++i) {
            Value* v = node->operands[i];
            if (!v) continue;
            // A known variable's Value is neither scratch nor named, so each later evaluation
            // keeps it. An unknown variable is named once per use; model_structure removes the
            // duplicates.
            auto found = variables.find(v);
            if (found == variables.end()) {
                take_scratch(v, scratch, from);
            } else if (!value_known(v)) {
                named.push_back(found->second);
            }
        }
    }
}

// Resets the scratch range that model_structure recorded for rule r. It then marks every node of
// the rule unsolved, so propagate_nodes recomputes the whole rule.
void forget_scratch(const ModelStructure& s, int r) {
    for (int k = s.scratchStart[static_cast<size_t>(r)]; k < s.scratchStart[static_cast<size_t>(r) + 1]; ++k)
        value_reset(s.scratch[static_cast<size_t>(k)]);
    for (RuleNode* node = s.rows[static_cast<size_t>(r)]->compiled; node; node = node->next) node->status = NODE_UNSOLVED;
}

}  // namespace

ModelStructure model_structure() {
    ModelStructure s;
    std::unordered_map<Value*, Variable*> variables;
    variables.reserve(1024);
    // Maps each variable's Value back to its variable, so that collect can tell variable operands
    // from intermediate values.
    for_each_variable([&variables](Variable* var) {
        if (var->value) variables[var->value] = var;
    });
    std::unordered_map<Variable*, int> index;
    index.reserve(variables.size());
    int last = sheet_recount(rule_sheet);
    std::vector<Variable*> named;
    std::vector<int> unknowns;
    for (int slot = 0; slot <= last; ++slot) {
        auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, slot));
        if (!is_equation_rule(row)) continue;
        named.clear();
        size_t scratchBefore = s.scratch.size();
        collect(row, variables, s.scratch, named);
        unknowns.clear();
        for (Variable* var : named) {
            // The first rule that names a variable gives it the next column. The linear scan drops
            // repeats within the rule: for x + x = y, named {x, x, y} gives two unknowns.
            auto [it, added] = index.emplace(var, static_cast<int>(s.variables.size()));
            if (added) s.variables.push_back(var);
            bool seen = false;
            for (int u : unknowns) seen = seen || u == it->second;
            if (!seen) unknowns.push_back(it->second);
        }
        // A rule left with no unknown is dropped and its scratch entries removed. This keeps rows,
        // equations, slots and scratchStart aligned by rule index.
        if (unknowns.empty()) {
            s.scratch.resize(scratchBefore);
            continue;
        }
        s.rows.push_back(row);
        s.equations.push_back(last_node_of(row->compiled));
        s.slots.push_back(slot);
        // Pushed after collect, so the entry marks where this rule's scratch ends. forget_scratch
        // uses entries r and r + 1 as its bounds.
        s.scratchStart.push_back(static_cast<int>(s.scratch.size()));
        incidence_add_rule(s.incidence, unknowns);
    }
    // Set once every rule is added, because columns are only appended.
    s.incidence.unknowns = static_cast<int>(s.variables.size());
    return s;
}

bool rule_residual(const ModelStructure& s, int r, double* residual, bool* aborted) {
    RuleRow* row = s.rows[static_cast<size_t>(r)];
    RuleNode* equation = s.equations[static_cast<size_t>(r)];
    forget_scratch(s, r);
    // Swapping the equation for a subtraction makes the last node compute the difference of its
    // sides instead of checking them. The op is restored before any return, whatever the code.
    equation->op = op_sub;
    if (eval_error) clear_eval_error();  // every evaluation here leaves none pending
    int code = propagate_nodes(row->compiled);
    equation->op = op_equation;
    // aborted is only set, never cleared, and only when the pointer is given. residual is written
    // only on success.
    if (code == ERR_ABORTED && aborted) *aborted = true;
    bool ok = code == 0 && value_known(equation->result) && std::isfinite(equation->result->number);
    if (ok) *residual = equation->result->number;
    clear_eval_error();
    return ok;
}

bool rule_inverse(const ModelStructure& s, int r, Value* unknown) {
    RuleRow* row = s.rows[static_cast<size_t>(r)];
    forget_scratch(s, r);
    // Marking the unknown as unknown lets propagation compute it through the nodes' inverse
    // routines. Success needs a finite computed value; otherwise the unknown is reset.
    unknown->type = VALUE_UNKNOWN;
    clear_eval_error();
    int code = propagate_nodes(row->compiled);
    clear_eval_error();
    bool ok = code == 0 && unknown->type == VALUE_COMPUTED && std::isfinite(unknown->number);
    if (!ok) unknown->type = VALUE_UNKNOWN;
    return ok;
}

// Returns propagate_nodes' code for the rule evaluated from fresh scratch.
int rule_check(const ModelStructure& s, int r) {
    forget_scratch(s, r);
    if (eval_error) clear_eval_error();
    int code = propagate_nodes(s.rows[static_cast<size_t>(r)]->compiled);
    clear_eval_error();
    return code;
}
