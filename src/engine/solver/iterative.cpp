// The iterative solver's preparation, Newton steps and finish.
//
// The direct solver is the function evaluator throughout: each evaluation of
// the residuals is a complete direct_solve. A residual rule's equation node
// is switched to a subtraction, so that it computes left side minus right
// side into its result; every path out of the solver switches it back.
#include "engine/solver/iterative.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/variable.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/rules/descriptors.h"
#include "engine/solver/direct.h"
#include "engine/solver/iteration_steps.h"
#include "engine/solver/solver_hooks.h"
#include "engine/solver/trust_region.h"
#include "engine/system/memory.h"

int16_t iteration_count = -1;
int16_t convergence_hidden = 1;
double convergence_value = 0.0;
int16_t max_iterations = 10;
int16_t iteration_limit_reached = 0;
IterationReport last_iteration{};

void iteration_report_clear() { last_iteration = IterationReport{}; }

namespace {

constexpr double STEP_LIMIT = 10.0;
constexpr double PERTURBATION = 99.0;
constexpr double CONVERGENCE_FAILED = 100.0;
constexpr double INCREMENT = 10 * relative_tolerance;  // finite-difference step
constexpr double KEPT_PROBE = 0.01;  // relative move of a guess that asks whether the rules determine it

// True while the trust-region method runs (it has its own iteration limit).
bool robust_running = false;
// True when the guesses of this solution were needed: the rules could not
// compute every guess without them.
bool guesses_needed = false;

RuleRow* rule_at(int index) { return static_cast<RuleRow*>(sheet_get_row(rule_sheet, index)); }

Variable* variable_at(int index) { return static_cast<Variable*>(sheet_get_row(variable_sheet, index)); }

bool holds_finite(const Value* v) { return value_known(v) && std::isfinite(v->number); }

bool is_guess(const Variable* var) { return var && var->value->type == VALUE_GUESS && std::isfinite(var->value->number); }

// Calls visit(row) for every rule that is a residual now.
template <class F>
void for_each_residual_rule(F visit) {
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        RuleRow* row = rule_at(i);
        if (row && row->residualNode) visit(row);
    }
}

void set_residual_rule_status(int16_t status) {
    for_each_residual_rule([status](RuleRow* row) {
        if (row->status == ERR_INCONSISTENT || row->status == 0) row->status = status;
    });
}

void restore_equations() {
    for_each_residual_rule([](RuleRow* row) {
        RuleNode* node = row->residualNode;
        if (node->op == op_sub) node->op = op_equation;
        if (node->op == op_csub) node->op = op_cequation;
        row->residualNode = nullptr;
    });
}

// The rule's equation node computes left minus right from now on. Returns the
// number of residual Values it adds (2 for a complex equation).
int to_residual(RuleRow* row) {
    RuleNode* node = last_node_of(row->compiled);
    if (!node) return 0;
    row->residualNode = node;
    if (node->op == op_equation || node->op == op_sub) {
        node->result->type = VALUE_RESIDUAL;
        node->op = op_sub;
        return 1;
    }
    node->op = op_csub;
    node->result->type = VALUE_RESIDUAL;
    node->operands[node->operandCount - 1]->type = VALUE_RESIDUAL;
    return 2;
}

void free_record(IterationRecord* rec) {
    if (!rec) return;
    restore_equations();
    release(rec->guesses);
    release(rec->residuals);
    release(rec->savedGuesses);
    release(rec->steps);
    release(rec->baseResiduals);
    if (rec->matrix) release(rec->matrix->cells);
    release(rec->matrix);
    release(rec);
}

// Ends an iterative solution: no solution runs any more, the record is
// freed, optionally every rule reset, and the sheets are redrawn.
void clean_up(IterationRecord* rec, bool reset) {
    int16_t limit = robust_running ? robust_max_iterations : max_iterations;
    last_iteration.iterations = iteration_count < limit ? iteration_count : limit;
    iteration_count = -1;
    solve_pending = 1;
    free_record(rec);
    if (reset) reset_rules();
    solver_redraw(1, 0);
}

// ---- Preparation ----

// The guesses of the model; when none is set, unknowns with a first guess
// become guesses one at a time, as long as the direct solver still leaves
// them unknown.
int select_guesses() {
    int count = 0;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i)
        if (is_guess(variable_at(i))) ++count;
    if (count == 0) {
        for (int i = 0; i <= last; ++i) {
            Variable* var = variable_at(i);
            if (!var || value_known(var->value) || !var->firstGuess) continue;
            ++count;
            var->value->number = *var->firstGuess;
            var->value->type = VALUE_INPUT;
            solve_pending = 1;
            direct_solve();
            var->value->type = VALUE_GUESS;
        }
    }
    solve_pending = 1;
    return count;
}

IterationRecord* allocate_record(int n) {
    auto* rec = alloc_record<IterationRecord>();
    if (!rec) return nullptr;
    rec->guesses = static_cast<Value**>(alloc_zeroed(sizeof(Value*) * n));
    rec->savedGuesses = static_cast<double*>(alloc_zeroed(sizeof(double) * n));
    rec->steps = static_cast<double*>(alloc_zeroed(sizeof(double) * n));
    if (!rec->guesses || !rec->savedGuesses || !rec->steps) {
        free_record(rec);
        return nullptr;
    }
    int filled = 0;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last && filled < n; ++i) {
        Variable* var = variable_at(i);
        if (is_guess(var)) rec->guesses[filled++] = var->value;
    }
    rec->guessCount = filled;
    return rec;
}

void restore_guesses(IterationRecord* rec) {
    for (int j = 0; j < rec->guessCount; ++j) {
        rec->guesses[j]->number = rec->savedGuesses[j];
        rec->guesses[j]->type = VALUE_GUESS;
    }
}

// Solves with every guess unknown: guesses the rules compute are not needed.
bool try_without_guesses(IterationRecord* rec) {
    for (int j = 0; j < rec->guessCount; ++j) {
        rec->savedGuesses[j] = rec->guesses[j]->number;
        rec->guesses[j]->type = VALUE_UNKNOWN;
    }
    solve_pending = 1;
    if (!direct_solve()) {
        restore_guesses(rec);
        return false;
    }
    int unresolved = 0;
    for (int j = 0; j < rec->guessCount; ++j)
        if (rec->guesses[j]->type != VALUE_COMPUTED) ++unresolved;
    rec->unresolvedGuesses = unresolved;
    guesses_needed = unresolved > 0;
    solve_pending = 1;
    if (unresolved > 0) restore_guesses(rec);
    return true;
}

void perturb_guesses(IterationRecord* rec) {
    for (int j = 0; j < rec->guessCount; ++j) {
        Value* guess = rec->guesses[j];
        double v = guess->number;
        if (approx_zero(v)) v = PERTURBATION * zero_tolerance;
        double r = next_random();
        guess->number = v + v * (1 + r) * relative_tolerance * PERTURBATION;
    }
}

// A direct propagation in which every rule found inconsistent becomes a
// residual. Returns the number of residual Values, or -1 when a rule failed
// otherwise (or the break key was pressed).
int residual_propagation() {
    clear_eval_error();
    reset_rules();
    int count = 0;
    int last = sheet_recount(rule_sheet);
    for (bool progress = true; progress;) {
        progress = false;
        for (int i = 0; i <= last; ++i) {
            RuleRow* row = rule_at(i);
            if (!propagate_rule(row, true)) continue;
            progress = true;
            if (row->status <= 0) continue;
            if (row->status == ERR_INCONSISTENT) {
                count += to_residual(row);
            } else if (row->status == ERR_ABORTED) {
                reset_rules();
                return -1;
            } else {
                mark_rule_values(row, row->status);
                return -1;
            }
        }
    }
    return count;
}

bool allocate_residuals(IterationRecord* rec, int m) {
    int n = rec->guessCount;
    rec->residuals = static_cast<Value**>(alloc_zeroed(sizeof(Value*) * m));
    rec->baseResiduals = static_cast<double*>(alloc_zeroed(sizeof(double) * m));
    rec->matrix = alloc_record<SolverMatrix>();
    if (rec->matrix) {
        rec->matrix->lastRow = m - 1;
        rec->matrix->lastColumn = n;
        rec->matrix->cells = static_cast<double*>(alloc_zeroed(sizeof(double) * m * (n + 1)));
    }
    return rec->residuals && rec->baseResiduals && rec->matrix && rec->matrix->cells;
}

bool find_residuals(IterationRecord* rec) {
    int n = rec->guessCount;
    int m = residual_propagation();
    rec->residualCount = m;
    if (solver_break_pending()) {
        restore_equations();
        return false;
    }
    if (m == 0) return true;
    if (m < 0 || m < n) {
        restore_equations();
        perturb_guesses(rec);
        m = residual_propagation();
        rec->residualCount = m;
        if (solver_break_pending()) {
            restore_equations();
            return false;
        }
        if (m == 0) return true;
        if (m < 0 || m < n) {
            set_residual_rule_status(m < 0 ? int16_t{RULE_UNSATISFIED} : int16_t{ERR_TOO_MANY_GUESSES});
            restore_equations();
            return false;
        }
    }
    if (!allocate_residuals(rec, m)) {
        set_residual_rule_status(ERR_OUT_OF_MEMORY);
        restore_equations();
        return false;
    }
    int i = 0;
    for_each_residual_rule([rec, &i](RuleRow* row) {
        RuleNode* node = row->residualNode;
        rec->residuals[i++] = node->result;
        if (node->op == op_csub) rec->residuals[i++] = node->operands[node->operandCount - 1];
    });
    return true;
}

IterationRecord* prepare_iteration() {
    int n = select_guesses();
    if (n == 0) return nullptr;
    IterationRecord* rec = allocate_record(n);
    if (!rec) {
        reset_rules();
        return nullptr;
    }
    bool ok = try_without_guesses(rec);
    if (!ok || solver_break_pending()) {
        free_record(rec);
        return nullptr;
    }
    if (rec->unresolvedGuesses <= 0) return rec;
    solve_pending = 1;
    if (direct_solve()) {  // the guesses satisfy every rule already
        rec->unresolvedGuesses = 0;
        return rec;
    }
    if (solver_break_pending()) {
        free_record(rec);
        return nullptr;
    }
    if (!find_residuals(rec)) {
        clean_up(rec, false);
        return nullptr;
    }
    return rec;
}

// ---- Iteration ----

void unknown_residuals(IterationRecord* rec) {
    for (int i = 0; i < rec->residualCount; ++i) rec->residuals[i]->type = VALUE_UNKNOWN;
}

double residual_value(const Value* v) { return value_known(v) ? v->number : 0.0; }

// Keeps the residuals of this step, with their rules, in last_iteration.
void report_residuals(const IterationRecord* rec) {
    int i = 0;
    last_iteration.ruleSlot.clear();
    last_iteration.imaginary.clear();
    last_iteration.residual.clear();
    int last = sheet_recount(rule_sheet);
    for (int slot = 0; slot <= last; ++slot) {
        RuleRow* row = rule_at(slot);
        if (!row || !row->residualNode) continue;
        int parts = row->residualNode->op == op_csub ? 2 : 1;
        for (int part = 0; part < parts && i < rec->residualCount; ++part, ++i) {
            last_iteration.ruleSlot.push_back(slot);
            last_iteration.imaginary.push_back(static_cast<int16_t>(part));
            last_iteration.residual.push_back(rec->baseResiduals[i]);
        }
    }
    last_iteration.residualCount = i;
}

// Ends the solution after a failure: residual rules back to unsatisfied.
int fail_iteration(IterationRecord* rec) {
    set_residual_rule_status(RULE_UNSATISFIED);
    clean_up(rec, false);
    return -1;
}

int dependency_error(IterationRecord* rec) {
    reset_rules();
    for_each_residual_rule([](RuleRow* row) {
        row->status = ERR_DEPENDENCY;
        note_rule_error(row);
    });
    clean_up(rec, false);
    return -1;
}

// A failed evaluation: an inconsistency elsewhere restarts the preparation
// (1), anything else ends the solution (-1).
int evaluation_failed(IterationRecord* rec) { return last_rule_error == ERR_INCONSISTENT ? 1 : fail_iteration(rec); }

// The residuals at the current guesses: the guesses saved in savedGuesses,
// the residuals in baseResiduals. 0 when done, else as newton_step.
int evaluate_base(IterationRecord* rec) {
    unknown_residuals(rec);
    if (!direct_solve()) {
        if (last_rule_error == ERR_INCONSISTENT) {
            solver_redraw(0, 1);
            return 1;
        }
        return fail_iteration(rec);
    }
    solver_redraw(0, 1);

    for (int j = 0; j < rec->guessCount; ++j) {
        if (!holds_finite(rec->guesses[j])) return fail_iteration(rec);
        rec->savedGuesses[j] = rec->guesses[j]->number;
    }
    for (int i = 0; i < rec->residualCount; ++i) rec->baseResiduals[i] = residual_value(rec->residuals[i]);
    report_residuals(rec);
    return 0;
}

// The Jacobian at the saved guesses by forward differences, one direct solve
// per guess, into the matrix's first n columns. A derivative of exactly 0.0
// becomes 1e-5, which keeps Newton's elimination from a zero pivot, unless
// `keep_zeros` is set. 0 when done, else as newton_step.
int difference_jacobian(IterationRecord* rec, bool keep_zeros) {
    int n = rec->guessCount;
    int m = rec->residualCount;
    SolverMatrix* matrix = rec->matrix;
    int columns = n + 1;
    for (int j = 0; j < n; ++j) {
        Value* guess = rec->guesses[j];
        if (!holds_finite(guess)) return evaluation_failed(rec);
        double v = guess->number;
        double h = std::fabs(v) >= INCREMENT ? INCREMENT * v : INCREMENT;
        capture_fp_exceptions();
        bool ok = eval_error == 0;
        if (ok) {
            guess->number = v + h;
            unknown_residuals(rec);
            ok = direct_solve() != 0;
            if (ok) {
                for (int i = 0; i < m; ++i) {
                    double d = (residual_value(rec->residuals[i]) - rec->baseResiduals[i]) / h;
                    matrix->cells[i * columns + j] = d == 0.0 && !keep_zeros ? INCREMENT : d;
                }
            }
        }
        guess->number = rec->savedGuesses[j];
        if (!ok) return evaluation_failed(rec);
    }
    return 0;
}

// One Newton step: -1 when the solution ended, 1 to restart with perturbed
// guesses, 0 when the guesses were moved.
int newton_step(IterationRecord* rec) {
    int n = rec->guessCount;
    int m = rec->residualCount;
    SolverMatrix* matrix = rec->matrix;
    int columns = n + 1;

    int r = evaluate_base(rec);
    if (r == 0) r = difference_jacobian(rec, false);
    if (r != 0) return r;

    unknown_residuals(rec);
    for (int i = 0; i < m; ++i) matrix->cells[i * columns + n] = -rec->baseResiduals[i];
    if (!solve_linear(matrix, n, rec->steps)) return dependency_error(rec);

    capture_fp_exceptions();
    if (eval_error != 0) {
        clear_eval_error();
        convergence_value = CONVERGENCE_FAILED;
    } else {
        double largest = 0.0;
        for (int i = 0; i < m; ++i) largest = std::fmax(largest, std::fabs(rec->baseResiduals[i]));
        convergence_value = largest == 0.0 ? 0.0 : std::log(largest / zero_tolerance);
    }

    for (int j = 0; j < n; ++j) {
        Value* guess = rec->guesses[j];
        double v = guess->number;
        double s = rec->steps[j];
        if (approx_zero(v)) {
            if (std::fabs(s) > STEP_LIMIT) s = STEP_LIMIT;
        } else if (std::fabs(s) > STEP_LIMIT * std::fabs(v)) {
            s = STEP_LIMIT * v;
        }
        guess->number = v + s;
    }
    return 0;
}

bool converged(const IterationRecord* rec) {
    for (int j = 0; j < rec->guessCount; ++j) {
        const Value* guess = rec->guesses[j];
        if (!holds_finite(guess) || !approx_equal(guess->number, rec->savedGuesses[j])) return false;
    }
    for (int i = 0; i < rec->residualCount; ++i)
        if (!approx_zero(rec->baseResiduals[i])) return false;
    return true;
}

// Adds to `moved` (ascending, no repeats) the variable-sheet rows whose
// values differ from `before`.
void add_moved_rows(const std::vector<double>& before, std::vector<int32_t>& moved) {
    std::vector<int32_t> now;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last && i < static_cast<int>(before.size()); ++i) {
        Variable* var = variable_at(i);
        if (var && value_known(var->value) && var->value->number != before[static_cast<size_t>(i)]) now.push_back(i);
    }
    std::vector<int32_t> both;
    std::set_union(moved.begin(), moved.end(), now.begin(), now.end(), std::back_inserter(both));
    moved.swap(both);
}

std::vector<double> row_values() {
    int last = sheet_recount(variable_sheet);
    std::vector<double> values(static_cast<size_t>(last < 0 ? 0 : last + 1), 0.0);
    for (int i = 0; i <= last; ++i)
        if (Variable* var = variable_at(i); var && value_known(var->value)) values[static_cast<size_t>(i)] = var->value->number;
    return values;
}

// True when the rules hold as well with the guess a little higher and a
// little lower: nothing determines it. `moved` gets the rows whose values
// moved with it. The guess is put back; the caller solves again.
bool guess_undetermined(Value* guess, const std::vector<double>& before, std::vector<int32_t>& moved) {
    double v = guess->number;
    double probe = approx_zero(v) ? KEPT_PROBE : KEPT_PROBE * std::fabs(v);
    bool free = true;
    moved.clear();
    for (double delta : {probe, -probe}) {
        guess->number = v + delta;
        free = free && direct_solve() != 0;
        if (free) add_moved_rows(before, moved);
    }
    guess->number = v;
    return free;
}

// Records the guesses of a solution that succeeded, asking of each whether
// the rules determined it. Returns the result of the direct solve that puts
// the values back as the solution left them.
int report_guesses(IterationRecord* rec) {
    int n = rec->guessCount;
    last_iteration.guessCount = n;
    last_iteration.guess.assign(rec->guesses, rec->guesses + n);
    last_iteration.origin.assign(static_cast<size_t>(n), GUESS_COMPUTED);
    last_iteration.movedWith.assign(static_cast<size_t>(n), {});
    if (!guesses_needed) return 1;
    std::vector<double> before = row_values();
    int16_t rule_error = last_rule_error;  // the probes' failures are no failure of the solve
    for (int j = 0; j < n; ++j) {
        std::vector<int32_t> moved;
        bool kept = guess_undetermined(rec->guesses[j], before, moved);
        last_iteration.origin[static_cast<size_t>(j)] = kept ? GUESS_KEPT : GUESS_ITERATED;
        if (kept) last_iteration.movedWith[static_cast<size_t>(j)] = std::move(moved);
    }
    last_rule_error = rule_error;
    return direct_solve();
}

int finish_iteration(IterationRecord* rec, bool limit_reached) {
    last_iteration.limitReached = limit_reached ? 1 : 0;
    restore_equations();
    int result = direct_solve();
    if (result) result = report_guesses(rec);
    if (result)
        for (int j = 0; j < rec->guessCount; ++j) rec->guesses[j]->type = VALUE_COMPUTED;
    if (limit_reached && !result) iteration_limit_reached = 1;
    clean_up(rec, limit_reached && !result);
    return result;
}

}  // namespace

// ---- The steps the trust-region method shares ----

namespace iteration {
IterationRecord* prepare() {
    IterationRecord* rec = prepare_iteration();
    convergence_hidden = 1;
    solve_pending = 1;
    return rec;
}
int evaluate_base(IterationRecord* rec) { return ::evaluate_base(rec); }
int difference_jacobian(IterationRecord* rec) { return ::difference_jacobian(rec, true); }
void unknown_residuals(IterationRecord* rec) { ::unknown_residuals(rec); }
double residual_value(const Value* v) { return ::residual_value(v); }
void report_residuals(const IterationRecord* rec) { ::report_residuals(rec); }
bool converged(const IterationRecord* rec) { return ::converged(rec); }
void perturb_guesses(IterationRecord* rec) { ::perturb_guesses(rec); }
void free_record(IterationRecord* rec) { ::free_record(rec); }
void clean_up(IterationRecord* rec, bool reset) { ::clean_up(rec, reset); }
int finish(IterationRecord* rec, bool limit_reached) { return finish_iteration(rec, limit_reached); }
void out_of_memory(IterationRecord* rec) {
    set_residual_rule_status(ERR_OUT_OF_MEMORY);
    clean_up(rec, false);
}
}  // namespace iteration

namespace {

// Plain Newton steps, from the guesses as they are.
int newton_solve() {
    iteration_count = 0;
    reset_rules();
    solver_redraw(1, 1);
    for (;;) {
        IterationRecord* rec = prepare_iteration();
        convergence_hidden = 1;
        solve_pending = 1;
        if (!rec) {
            clean_up(nullptr, false);
            return 0;
        }
        if (rec->residualCount == 0 || rec->unresolvedGuesses == 0) return finish_iteration(rec, false);
        for (;;) {
            if (solver_break_pending()) {
                clean_up(rec, true);
                return 0;
            }
            if (++iteration_count > max_iterations) return finish_iteration(rec, true);
            int r = newton_step(rec);
            if (r == -1) return 0;
            if (r == 1) {
                perturb_guesses(rec);
                free_record(rec);
                break;
            }
            if (converged(rec)) return finish_iteration(rec, false);
            convergence_hidden = 0;
        }
    }
}

// Every variable's value, to start again from.
struct SavedValue {
    Value* value;
    Value saved;
};

std::vector<SavedValue> save_values() {
    std::vector<SavedValue> saved;
    for_each_variable([&saved](const Variable* var) {
        if (var->value) saved.push_back({var->value, *var->value});
    });
    return saved;
}

void restore_values(const std::vector<SavedValue>& saved) {
    for (const auto& s : saved) *s.value = s.saved;
}

// After plain Newton failed: false when the failure is one no method of
// moving the guesses mends (too many guesses, memory exhausted).
bool worth_a_robust_try() {
    bool worth = true;
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        RuleRow* row = rule_at(i);
        if (row && (row->status == ERR_TOO_MANY_GUESSES || row->status == ERR_OUT_OF_MEMORY)) worth = false;
    }
    return worth;
}

}  // namespace

int iterative_solve() {
    last_iteration.ran = 1;
    iteration_limit_reached = 0;
    guesses_needed = false;
    if (!robust_iteration) return newton_solve();
    // The robust iteration backs plain Newton up: it runs only when Newton
    // failed (at its limit, on a singular step, or with a rule failing;
    // not when the break key stopped it), from the original guesses.
    std::vector<SavedValue> start = save_values();
    int result = newton_solve();
    if (result == 1 || solver_break_pending() || !worth_a_robust_try()) return result;
    restore_values(start);
    iteration_report_clear();
    last_iteration.ran = 1;
    last_iteration.robustRan = 1;
    iteration_limit_reached = 0;
    last_rule_error = 0;
    guesses_needed = false;
    robust_running = true;
    result = trust_region_solve();
    robust_running = false;
    return result;
}

int guess_origin(const Value* value) {
    int j = reported_guess(value);
    return j < 0 ? int{GUESS_NONE} : int{last_iteration.origin[j]};
}

int reported_guess(const Value* value) {
    for (int j = 0; j < last_iteration.guessCount; ++j)
        if (last_iteration.guess[j] == value) return j;
    return -1;
}

void report_iteration_residuals(const IterationRecord* rec) { report_residuals(rec); }

void iterative_reset() {
    iteration_report_clear();
    iteration_count = -1;
    convergence_hidden = 1;
    convergence_value = 0.0;
    max_iterations = 10;
    iteration_limit_reached = 0;
    robust_iteration = 0;
    robust_max_iterations = 400;
}
