// The trust-region iteration over the prepared residuals.
//
// State between iterations: the accepted guesses (savedGuesses) with their
// residuals (baseResiduals) and the Jacobian there (the record's matrix), the
// column scales, the radius and the damping parameter. An iteration computes
// the step for the radius, applies the shared convergence test, evaluates the
// residuals at the trial guesses and compares the actual reduction of the
// residuals' norm with the reduction the linear model predicted: the ratio
// decides whether the step is taken and how the radius changes. A new
// Jacobian is computed only after a step was taken.
#include "engine/solver/trust_region.h"

#include <cmath>
#include <limits>

#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/rules/graph.h"
#include "engine/solver/direct.h"
#include "engine/solver/iteration_steps.h"
#include "engine/solver/solver_hooks.h"
#include "engine/solver/trust_step.h"
#include "engine/system/memory.h"

int16_t robust_iteration = 0;
int16_t robust_max_iterations = 400;

namespace {

constexpr double INITIAL_RADIUS = 100.0;  // times the scaled norm of the guesses
constexpr double ACCEPT = 1e-4;           // least ratio of actual to predicted reduction
constexpr double POOR = 0.25;             // below this ratio the radius shrinks
constexpr double GOOD = 0.75;             // from this ratio on it grows
constexpr double RESTART = -2;            // a rule that is not a residual became inconsistent
constexpr double INFINITE = std::numeric_limits<double>::infinity();

enum Outcome { DONE_FAILED = 0, DONE_SOLVED = 1, RESTART_NEEDED = 2 };

struct TrustRegion {
    IterationRecord* rec;
    double* block;     // everything below, one allocation
    double* diag;      // n: column scales
    double* trial;     // m: residuals at the trial guesses
    double* jp;        // m: J p
    double* work;
    double delta;      // radius
    double lambda;     // damping parameter
    double fnorm;      // ||f|| at the accepted guesses
    bool scaled;       // the scales and the radius are set
};

bool allocate(TrustRegion& t, IterationRecord* rec) {
    int m = rec->residualCount;
    int n = rec->guessCount;
    int size = n + 2 * m + trust_step_work_size(m, n);
    t = TrustRegion{};
    t.rec = rec;
    t.block = static_cast<double*>(alloc_zeroed(sizeof(double) * size));
    if (!t.block) return false;
    t.diag = t.block;
    t.trial = t.diag + n;
    t.jp = t.trial + m;
    t.work = t.jp + m;
    return true;
}

const double* jacobian(const TrustRegion& t) { return t.rec->matrix->cells; }
int stride(const TrustRegion& t) { return t.rec->matrix->lastColumn + 1; }

// Column scales: the Jacobian's column norms, never decreasing; the first
// radius from the scaled guesses.
void update_scales(TrustRegion& t) {
    int m = t.rec->residualCount;
    int n = t.rec->guessCount;
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        double scale = 0.0;
        for (int i = 0; i < m; ++i) scale = std::fmax(scale, std::fabs(jacobian(t)[i * stride(t) + j]));
        for (int i = 0; i < m && scale > 0.0; ++i) {
            double v = jacobian(t)[i * stride(t) + j] / scale;
            sum += v * v;
        }
        double norm = scale * std::sqrt(sum);
        if (!t.scaled) t.diag[j] = norm > 0.0 && std::isfinite(norm) ? norm : 1.0;
        else if (std::isfinite(norm)) t.diag[j] = std::fmax(t.diag[j], norm);
    }
    if (!t.scaled) {
        double size = scaled_norm(t.diag, t.rec->savedGuesses, n);
        t.delta = size > 0.0 && std::isfinite(size) ? INITIAL_RADIUS * size : INITIAL_RADIUS;
    }
}

void show_convergence(const IterationRecord* rec) {
    double largest = 0.0;
    for (int i = 0; i < rec->residualCount; ++i) largest = std::fmax(largest, std::fabs(rec->baseResiduals[i]));
    convergence_value = largest == 0.0 ? 0.0 : std::log(largest / zero_tolerance);
}

// ||f|| at the guesses as they are now, INFINITE when a rule cannot be
// evaluated there, RESTART when a rule that is no residual became
// inconsistent.
double evaluate_trial(TrustRegion& t) {
    IterationRecord* rec = t.rec;
    iteration::unknown_residuals(rec);
    int ok = direct_solve();
    solver_redraw(0, 1);
    if (!ok) return last_rule_error == ERR_INCONSISTENT ? RESTART : INFINITE;
    for (int i = 0; i < rec->residualCount; ++i) t.trial[i] = iteration::residual_value(rec->residuals[i]);
    double norm = euclidean_norm(t.trial, rec->residualCount);
    return std::isfinite(norm) ? norm : INFINITE;
}

// Takes or refuses the step whose trial residuals have the norm fnorm1, and
// adapts the radius and the damping. Returns true when the step was taken.
bool judge_step(TrustRegion& t, double fnorm1, double pnorm) {
    IterationRecord* rec = t.rec;
    int m = rec->residualCount;
    int n = rec->guessCount;
    for (int i = 0; i < m; ++i) {
        double s = 0.0;
        for (int j = 0; j < n; ++j) s += jacobian(t)[i * stride(t) + j] * rec->steps[j];
        t.jp[i] = s;
    }
    double actual = -1.0;
    if (0.1 * fnorm1 < t.fnorm) actual = 1.0 - (fnorm1 / t.fnorm) * (fnorm1 / t.fnorm);
    // Predicted by the linear model: 1 - ||f + J p||^2 / ||f||^2, and the
    // directional derivative f'J p / ||f||^2, both computed from their parts
    // so that a tiny step does not vanish in rounding.
    double cross = 0.0;
    for (int i = 0; i < m; ++i) cross += (rec->baseResiduals[i] / t.fnorm) * (t.jp[i] / t.fnorm);
    double linear = euclidean_norm(t.jp, m) / t.fnorm;
    double predicted = -(2.0 * cross + linear * linear);
    double slope = cross;
    double ratio = predicted != 0.0 && std::isfinite(predicted) ? actual / predicted : 0.0;

    if (ratio <= POOR) {
        double shrink = actual >= 0.0 ? 0.5 : 0.5 * slope / (slope + 0.5 * actual);
        if (0.1 * fnorm1 >= t.fnorm || !(shrink >= 0.1)) shrink = 0.1;
        t.delta = shrink * std::fmin(t.delta, pnorm / 0.1);
        t.lambda /= shrink;
    } else if (t.lambda == 0.0 || ratio >= GOOD) {
        t.delta = std::fmax(t.delta, 2.0 * pnorm);
        t.lambda *= 0.5;
    }
    if (ratio < ACCEPT) return false;
    for (int j = 0; j < n; ++j) rec->savedGuesses[j] = rec->guesses[j]->number;
    for (int i = 0; i < m; ++i) rec->baseResiduals[i] = t.trial[i];
    iteration::report_residuals(rec);
    t.fnorm = fnorm1;
    return true;
}

// The step for the radius into rec->steps; returns its scaled norm. The
// first step of a solution is the full Gauss-Newton step when there is one
// and it reaches beyond the first radius: the first radius only guards
// against a step that is not there or is too short to matter.
double step(TrustRegion& t) {
    IterationRecord* rec = t.rec;
    int m = rec->residualCount;
    int n = rec->guessCount;
    bool first = !t.scaled;
    t.scaled = true;
    if (first) {
        double lambda = 0.0;
        trust_step(jacobian(t), stride(t), m, n, rec->baseResiduals, t.diag, INFINITE, &lambda, rec->steps, t.work);
        double pnorm = scaled_norm(t.diag, rec->steps, n);
        if (lambda == 0.0 && std::isfinite(pnorm) && pnorm >= t.delta) {
            t.delta = pnorm;
            return pnorm;
        }
    }
    trust_step(jacobian(t), stride(t), m, n, rec->baseResiduals, t.diag, t.delta, &t.lambda, rec->steps, t.work);
    double pnorm = scaled_norm(t.diag, rec->steps, n);
    if (first) t.delta = std::fmin(t.delta, pnorm);
    return pnorm;
}

// The iterations over one preparation.
Outcome iterate(TrustRegion& t) {
    IterationRecord* rec = t.rec;
    int n = rec->guessCount;
    bool have_base = false;
    bool have_jacobian = false;
    for (;;) {
        if (solver_break_pending()) {
            iteration::clean_up(rec, true);
            return DONE_FAILED;
        }
        if (++iteration_count > robust_max_iterations) return iteration::finish(rec, true) ? DONE_SOLVED : DONE_FAILED;
        if (!have_base) {
            int r = iteration::evaluate_base(rec);
            if (r != 0) return r == 1 ? RESTART_NEEDED : DONE_FAILED;
            t.fnorm = euclidean_norm(rec->baseResiduals, rec->residualCount);
            have_base = true;
        }
        if (!have_jacobian) {
            int r = iteration::difference_jacobian(rec);
            if (r != 0) return r == 1 ? RESTART_NEEDED : DONE_FAILED;
            update_scales(t);
            have_jacobian = true;
        }
        show_convergence(rec);

        double pnorm = step(t);
        for (int j = 0; j < n; ++j) rec->guesses[j]->number = rec->savedGuesses[j] + rec->steps[j];
        if (iteration::converged(rec)) return iteration::finish(rec, false) ? DONE_SOLVED : DONE_FAILED;

        double fnorm1 = std::isfinite(pnorm) ? evaluate_trial(t) : INFINITE;
        if (fnorm1 == RESTART) return RESTART_NEEDED;
        convergence_hidden = 0;
        if (judge_step(t, fnorm1, pnorm)) {
            have_jacobian = false;
        } else {
            for (int j = 0; j < n; ++j) rec->guesses[j]->number = rec->savedGuesses[j];
        }
    }
}

}  // namespace

int trust_region_solve() {
    iteration_count = 0;
    reset_rules();
    solver_redraw(1, 1);
    for (;;) {
        IterationRecord* rec = iteration::prepare();
        if (!rec) {
            iteration::clean_up(nullptr, false);
            return 0;
        }
        if (rec->residualCount == 0 || rec->unresolvedGuesses == 0) return iteration::finish(rec, false);
        TrustRegion t;
        if (!allocate(t, rec)) {
            iteration::out_of_memory(rec);
            return 0;
        }
        Outcome outcome = iterate(t);
        release(t.block);
        if (outcome != RESTART_NEEDED) return outcome == DONE_SOLVED ? 1 : 0;
        iteration::perturb_guesses(rec);
        iteration::free_record(rec);
    }
}
