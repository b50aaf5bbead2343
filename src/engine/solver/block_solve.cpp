// The solve by blocks: block 0, the structure, the blocks in order, the
// final check, and the report of what happened.
#include "engine/solver/block_solve.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <unordered_map>

#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/solver/block_newton.h"
#include "engine/solver/block_order.h"
#include "engine/solver/direct.h"
#include "engine/solver/iterative.h"
#include "engine/solver/trust_region.h"
#include "engine/solver/matching.h"
#include "engine/solver/solver_hooks.h"
#include "engine/solver/structure.h"
#include "engine/solver/structure_diagnosis.h"

BlockReport last_blocks;

void block_report_clear() { last_blocks = BlockReport{}; }

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool aborted_by_break = false;

bool break_pressed() { return aborted_by_break || solver_break_pending(); }

// A guess the user gave: its value is a starting value, not an input.
struct UserGuess {
    Value* value;
    double number;
};

std::vector<UserGuess> take_user_guesses() {
    std::vector<UserGuess> guesses;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* var = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
        if (!var || var->value->type != VALUE_GUESS) continue;
        guesses.push_back({var->value, var->value->number});
        var->value->type = VALUE_UNKNOWN;
    }
    return guesses;
}

// Guesses nothing found go back to the user as they were.
void give_back_guesses(const std::vector<UserGuess>& guesses) {
    for (const UserGuess& g : guesses)
        if (!value_known(g.value) || g.value->type == VALUE_ERROR) {
            g.value->number = g.number;
            g.value->type = VALUE_GUESS;
        }
}

// What the structure analysis found, kept between the solves of a table
// while the same variables are given.
struct Analysis {
    std::vector<Value*> key;  // the given inputs it was made for
    ModelStructure s;
    Matching m;
    StructuralDiagnosis d;
    BlockOrder order;
    Incidence byUnknown;
    std::vector<double> previous;  // per unknown: the last solve's answer (empty: none)
    bool valid = false;
};

bool reusing = false;
Analysis kept;

// The Values the user gave (inputs), in variable-sheet order.
std::vector<Value*> given_inputs() {
    std::vector<Value*> key;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* var = static_cast<Variable*>(sheet_get_row(variable_sheet, i)); var && var->value->type == VALUE_INPUT)
            key.push_back(var->value);
    return key;
}

bool is_open_equation(const RuleRow* row) { return row && row->status == RULE_UNSATISFIED && row->compiled; }

// True when the direct solver left exactly what the kept analysis describes:
// its rules unsatisfied, its unknowns unknown, and no other rule unsatisfied.
bool still_holds(const ModelStructure& s) {
    for (const RuleRow* row : s.rows)
        if (row->status != RULE_UNSATISFIED) return false;
    for (const Variable* var : s.variables)
        if (value_known(var->value)) return false;
    size_t open = 0;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i)
        if (is_open_equation(static_cast<RuleRow*>(sheet_get_row(rule_sheet, i)))) ++open;
    return open == s.rows.size();
}

void analyse(Analysis& a) {
    a.s = model_structure();
    a.m = maximum_matching(a.s.incidence);
    a.d = diagnose_structure(a.s.incidence, a.m);
    a.order = a.d.ill_posed() ? BlockOrder{} : block_order(a.s.incidence, a.m);
    a.byUnknown = incidence_transposed(a.s.incidence);
    a.previous.clear();
    a.valid = true;
}

double start_value(const Variable* var, const std::vector<UserGuess>& guesses) {
    for (const UserGuess& g : guesses)
        if (g.value == var->value) return g.number;
    return var->firstGuess ? *var->firstGuess : 1.0;
}

BlockPart part_of(const ModelStructure& s, const StructuralPart& p) {
    BlockPart part;
    for (int r : p.rules) part.slots.push_back(s.slots[static_cast<size_t>(r)]);
    for (int u : p.unknowns) part.variables.push_back(s.variables[static_cast<size_t>(u)]);
    return part;
}

// One block of the model's rules as block_newton sees it.
class ModelBlock : public BlockEquations {
public:
    ModelBlock(const ModelStructure& s, const Incidence& byUnknown, std::vector<int>& localOf, const int* rules,
               int count, const Matching& m)
        : s_(s), rules_(rules, rules + count), localOf_(localOf) {
        for (int i = 0; i < count; ++i) localOf_[static_cast<size_t>(rules_[static_cast<size_t>(i)])] = i;
        start_.push_back(0);
        for (int r : rules_) {
            int u = m.unknownOf[static_cast<size_t>(r)];
            values_.push_back(s.variables[static_cast<size_t>(u)]->value);
            for (int k = byUnknown.start[static_cast<size_t>(u)]; k < byUnknown.start[static_cast<size_t>(u) + 1]; ++k) {
                int local = localOf_[static_cast<size_t>(byUnknown.unknown[static_cast<size_t>(k)])];
                if (local >= 0) rows_.push_back(local);
            }
            start_.push_back(static_cast<int>(rows_.size()));
        }
    }
    ~ModelBlock() override {
        for (int r : rules_) localOf_[static_cast<size_t>(r)] = -1;
    }
    int size() const override { return static_cast<int>(rules_.size()); }
    void set(int j, double x) override {
        Value* v = values_[static_cast<size_t>(j)];
        v->number = x;
        v->type = VALUE_GUESS;
    }
    bool residual(int i, double* f) override {
        return rule_residual(s_, rules_[static_cast<size_t>(i)], f, &aborted_by_break);
    }
    const std::vector<int>& column_start() const override { return start_; }
    const std::vector<int>& column_rows() const override { return rows_; }
    const std::vector<Value*>& values() const { return values_; }

private:
    const ModelStructure& s_;
    std::vector<int> rules_;
    std::vector<int>& localOf_;
    std::vector<Value*> values_;
    std::vector<int> start_, rows_;
};

BlockEntry entry_of(const ModelStructure& s, const Matching& m, const int* rules, int count) {
    BlockEntry entry;
    for (int i = 0; i < count; ++i) {
        entry.slots.push_back(s.slots[static_cast<size_t>(rules[i])]);
        entry.unknowns.push_back(s.variables[static_cast<size_t>(m.unknownOf[static_cast<size_t>(rules[i])])]);
    }
    std::sort(entry.slots.begin(), entry.slots.end());
    return entry;
}

// Solves one block; true when it was solved (its unknowns then hold guesses).
bool solve_one(const Analysis& a, std::vector<int>& localOf, const int* rules, int count,
               const std::vector<UserGuess>& guesses, BlockEntry& entry) {
    const ModelStructure& s = a.s;
    const Matching& m = a.m;
    auto started = Clock::now();
    if (count == 1) {
        Value* v = s.variables[static_cast<size_t>(m.unknownOf[static_cast<size_t>(rules[0])])]->value;
        if (rule_inverse(s, rules[0], v)) {
            v->type = VALUE_GUESS;
            entry.method = BLOCK_INVERSE;
            entry.seconds = seconds_since(started);
            return true;
        }
    }
    ModelBlock block(s, a.byUnknown, localOf, rules, count, m);
    std::vector<double> x;
    for (int i = 0; i < count; ++i) {
        auto u = static_cast<size_t>(m.unknownOf[static_cast<size_t>(rules[i])]);
        x.push_back(a.previous.empty() ? start_value(s.variables[u], guesses) : a.previous[u]);
    }
    BlockOutcome out = solve_block(block, x, break_pressed);
    entry.method = out.method;
    entry.iterations = out.iterations;
    entry.residual = out.residual;
    entry.failure = out.failure;
    entry.seconds = seconds_since(started);
    if (out.failure == BLOCK_OK) return true;
    for (Value* v : block.values()) v->type = VALUE_UNKNOWN;
    return false;
}

// Every value the blocks found is held while the direct solver checks every
// rule; afterwards they are computed values. 1 when every rule holds. (After
// a failed block, or with rules open outside the system.)
int final_check(const std::vector<Value*>& found) {
    int result = direct_solve();
    bool stopped = !result && last_rule_error == ERR_ABORTED;  // the break key: nothing found is kept
    for (Value* v : found)
        if (v->type == VALUE_GUESS) v->type = stopped ? VALUE_UNKNOWN : VALUE_COMPUTED;
    if (!result) {
        // The rule that failed marks the values the blocks found, too.
        int last = sheet_recount(rule_sheet);
        for (int i = 0; i <= last; ++i)
            if (auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i)); row && row->status > 0 && row->status != ERR_ABORTED)
                mark_rule_values(row, row->status);
    }
    return result;
}

// True when no rule but the system's is open (unsatisfied or with its
// condition undetermined): every other rule then stands as block 0 left it,
// on values the blocks did not move.
bool only_system_open(const ModelStructure& s) {
    size_t open = 0;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
            row && (row->status == RULE_UNSATISFIED || row->status == RULE_UNDETERMINED))
            ++open;
    return open == s.rows.size();
}

// The final check when every block was solved and nothing else is open:
// each rule of the system is checked as the direct solver would check it,
// which is what a whole direct pass would come to, at a fraction of its
// cost. The values found become computed values first, so that a rule
// found inconsistent marks them overdefined.
int check_system(const ModelStructure& s, const std::vector<Value*>& found) {
    for (Value* v : found)
        if (v->type == VALUE_GUESS) v->type = VALUE_COMPUTED;
    for (int r = 0; r < s.incidence.rules; ++r) {
        RuleRow* row = s.rows[static_cast<size_t>(r)];
        int code = rule_check(s, r);
        row->status = static_cast<int16_t>(code == 0 ? RULE_SATISFIED : code > 0 ? code : RULE_UNSATISFIED);
        if (code == ERR_ABORTED) {
            for (Value* v : found) v->type = VALUE_UNKNOWN;
            note_rule_error(row);  // every rule reset
            return 0;
        }
        if (code > 0) {
            note_rule_error(row);
            return 0;
        }
    }
    return 1;
}

int count_satisfied() {
    int n = 0;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i)); row && row->status == RULE_SATISFIED) ++n;
    return n;
}

// The rules whose IF condition the direct solver could not decide: each may
// or may not count, as the unknowns move, so the structure cannot be fixed
// beforehand.
std::vector<int> undetermined_conditions() {
    std::vector<int> slots;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i)); row && row->status == RULE_UNDETERMINED)
            slots.push_back(i);
    return slots;
}

// A model whose rules switch with the unknowns is iterated whole: every
// unknown variable on the sheet starts from its starting value as a guess,
// and the robust iteration (plain Newton, then the trust-region method)
// moves them.
int whole_model(const std::vector<UserGuess>& guesses) {
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* var = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
        if (!var || value_known(var->value)) continue;
        var->value->number = start_value(var, guesses);
        var->value->type = VALUE_GUESS;
    }
    int16_t robust = robust_iteration;
    robust_iteration = 1;
    int result = iterative_solve();
    robust_iteration = robust;
    if (!result) give_back_guesses(guesses);
    return result;
}

// The break key: every rule reset and no value found kept, as the direct
// solver leaves a solve stopped by the break key.
int stop_for_break(const std::vector<UserGuess>& guesses, const std::vector<Value*>& found) {
    for (Value* v : found) v->type = VALUE_UNKNOWN;
    reset_rules();
    last_rule_error = ERR_ABORTED;
    give_back_guesses(guesses);
    return 0;
}

}  // namespace

namespace {

int solve_by_blocks(const std::vector<UserGuess>& guesses) {
    std::vector<Value*> key = given_inputs();
    auto started = Clock::now();
    int direct = direct_solve();
    last_blocks.directSeconds = seconds_since(started);
    if (!direct) {
        give_back_guesses(guesses);
        return 0;
    }
    last_blocks.directRules = count_satisfied();
    last_blocks.conditions = undetermined_conditions();
    if (!last_blocks.conditions.empty()) return whole_model(guesses);
    started = Clock::now();
    Analysis fresh;
    Analysis& a = reusing ? kept : fresh;
    if (!a.valid || a.key != key || !still_holds(a.s)) {
        analyse(a);
        a.key = key;
    } else {
        last_blocks.reused = 1;
    }
    const ModelStructure& s = a.s;
    const Matching& m = a.m;
    const BlockOrder& order = a.order;
    if (s.incidence.rules == 0) {
        give_back_guesses(guesses);
        return 1;
    }
    for (const auto& p : a.d.over) last_blocks.over.push_back(part_of(s, p));
    for (const auto& p : a.d.under) last_blocks.under.push_back(part_of(s, p));
    if (a.d.ill_posed()) {
        last_blocks.structureSeconds = seconds_since(started);
        give_back_guesses(guesses);
        return 0;
    }
    last_blocks.structureSeconds = seconds_since(started);
    started = Clock::now();
    std::vector<int> localOf(static_cast<size_t>(s.incidence.rules), -1);
    std::vector<Value*> found;
    for (int b = 0; b < order.blocks(); ++b) {
        const int* rules = order.rule.data() + order.start[static_cast<size_t>(b)];
        int count = order.start[static_cast<size_t>(b) + 1] - order.start[static_cast<size_t>(b)];
        BlockEntry entry = entry_of(s, m, rules, count);
        bool solved = solve_one(a, localOf, rules, count, guesses, entry);
        last_blocks.blocks.push_back(std::move(entry));
        if (solved)
            for (int i = 0; i < count; ++i)
                found.push_back(s.variables[static_cast<size_t>(m.unknownOf[static_cast<size_t>(rules[i])])]->value);
        if (aborted_by_break || solver_break_pending()) return stop_for_break(guesses, found);
        if (!solved) {
            last_blocks.failed = b;
            break;
        }
    }
    last_blocks.blocksSeconds = seconds_since(started);
    started = Clock::now();
    int result = last_blocks.failed < 0 && only_system_open(s) ? check_system(s, found) : final_check(found);
    last_blocks.checkSeconds = seconds_since(started);
    give_back_guesses(guesses);
    if (last_blocks.failed >= 0) return 0;
    if (reusing && result) {  // the next row of the table starts from here
        a.previous.resize(s.variables.size());
        for (size_t u = 0; u < s.variables.size(); ++u) a.previous[u] = s.variables[u]->value->number;
    }
    return result;
}

}  // namespace

int block_solve() {
    block_report_clear();
    last_blocks.ran = 1;
    aborted_by_break = false;
    std::vector<UserGuess> guesses;
    try {
        guesses.reserve(static_cast<std::size_t>(sheet_recount(variable_sheet) + 1));
        guesses = take_user_guesses();
        return solve_by_blocks(guesses);
    } catch (const std::bad_alloc&) {
        // The structure's tables come from the host, not the arena: when the
        // host has no more, the solve ends as out of memory and nothing it
        // found is kept.
        if (reusing) kept = Analysis{};
        reset_rules();
        give_back_guesses(guesses);
        last_rule_error = ERR_OUT_OF_MEMORY;
        return 0;
    }
}

void block_reuse_begin() {
    kept = Analysis{};
    reusing = true;
}

void block_reuse_end() {
    kept = Analysis{};
    reusing = false;
}

const char* block_method_name(int method) {
    switch (method) {
    case BLOCK_INVERSE: return "inverse";
    case BLOCK_SPARSE_NEWTON: return "sparse Newton";
    case BLOCK_TRUST_REGION: return "trust region";
    default: return "Newton";
    }
}
