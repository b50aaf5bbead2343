// Newton steps over a block, dense or sparse, with the trust-region search
// behind them for small blocks.
#include "engine/solver/block_newton.h"

#include <algorithm>
#include <cmath>

#include "engine/solver/sparse_lu.h"
#include "engine/solver/trust_step.h"

namespace {

constexpr double DIFFERENCE = 1.5e-8;   // about the square root of the double precision
constexpr double SOLVED = 1e-15;        // a residual this small is solved outright
constexpr double NEARLY_SOLVED = 1e-7;  // small enough for the final check of the rules to decide
constexpr double TINY_STEP = 1e-15;     // relative: the values stopped moving
constexpr int HALVINGS = 40;
constexpr int TRUST_LIMIT = 400;
constexpr int TRUST_DENSE_LIMIT = 200;

using Vector = std::vector<double>;

double largest(const Vector& f) {
    double m = 0.0;
    for (double v : f) m = std::max(m, std::fabs(v));
    return m;
}

double squared(const Vector& f) {
    double s = 0.0;
    for (double v : f) s += v * v;
    return s;
}

// Sets every unknown and evaluates every rule; false when some rule cannot
// be evaluated there or gives no finite residual.
bool evaluate_all(BlockEquations& e, const Vector& x, Vector& f) {
    int n = e.size();
    for (int j = 0; j < n; ++j) e.set(j, x[static_cast<size_t>(j)]);
    for (int i = 0; i < n; ++i)
        if (!e.residual(i, &f[static_cast<size_t>(i)]) || !std::isfinite(f[static_cast<size_t>(i)])) return false;
    return true;
}

// The Jacobian at x (where f was evaluated), one number per pattern entry,
// column by column; only the rules holding the moved unknown are evaluated
// again. False when no difference can be taken.
bool jacobian(BlockEquations& e, const Vector& x, const Vector& f, Vector& values) {
    const auto& start = e.column_start();
    const auto& rows = e.column_rows();
    int n = e.size();
    for (int j = 0; j < n; ++j) {
        double v = x[static_cast<size_t>(j)];
        bool done = false;
        for (double sign : {1.0, -1.0}) {
            double h = sign * DIFFERENCE * std::max(std::fabs(v), 1.0);
            e.set(j, v + h);
            h = (v + h) - v;
            bool ok = true;
            for (int k = start[static_cast<size_t>(j)]; ok && k < start[static_cast<size_t>(j) + 1]; ++k) {
                int i = rows[static_cast<size_t>(k)];
                double fi = 0.0;
                ok = e.residual(i, &fi) && std::isfinite(fi);
                values[static_cast<size_t>(k)] = (fi - f[static_cast<size_t>(i)]) / h;
            }
            if (ok) {
                done = true;
                break;
            }
        }
        e.set(j, v);
        if (!done) return false;
    }
    // The rules evaluated last saw x again only for their last unknown.
    for (int j = 0; j < n; ++j) e.set(j, x[static_cast<size_t>(j)]);
    return true;
}

// Row-major n x n from the pattern's numbers.
Vector dense_of(const BlockEquations& e, const Vector& values) {
    int n = e.size();
    Vector a(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
    const auto& start = e.column_start();
    const auto& rows = e.column_rows();
    for (int j = 0; j < n; ++j)
        for (int k = start[static_cast<size_t>(j)]; k < start[static_cast<size_t>(j) + 1]; ++k)
            a[static_cast<size_t>(rows[static_cast<size_t>(k)]) * static_cast<size_t>(n) + static_cast<size_t>(j)] +=
                values[static_cast<size_t>(k)];
    return a;
}

// Solves A s = b in place (Gaussian elimination, partial pivoting); false
// when a pivot vanishes.
bool dense_solve(Vector a, Vector& b, int n) {
    auto at = [&a, n](int r, int c) -> double& { return a[static_cast<size_t>(r) * static_cast<size_t>(n) + static_cast<size_t>(c)]; };
    double scale = 0.0;
    for (double v : a) scale = std::max(scale, std::fabs(v));
    if (scale == 0.0) return false;
    for (int p = 0; p < n; ++p) {
        int best = p;
        for (int r = p + 1; r < n; ++r)
            if (std::fabs(at(r, p)) > std::fabs(at(best, p))) best = r;
        if (std::fabs(at(best, p)) <= 1e-14 * scale) return false;
        if (best != p) {
            for (int c = 0; c < n; ++c) std::swap(at(p, c), at(best, c));
            std::swap(b[static_cast<size_t>(p)], b[static_cast<size_t>(best)]);
        }
        for (int r = p + 1; r < n; ++r) {
            double factor = at(r, p) / at(p, p);
            if (factor == 0.0) continue;
            for (int c = p; c < n; ++c) at(r, c) -= factor * at(p, c);
            b[static_cast<size_t>(r)] -= factor * b[static_cast<size_t>(p)];
        }
    }
    for (int p = n - 1; p >= 0; --p) {
        double s = b[static_cast<size_t>(p)];
        for (int c = p + 1; c < n; ++c) s -= at(p, c) * b[static_cast<size_t>(c)];
        b[static_cast<size_t>(p)] = s / at(p, p);
    }
    return true;
}

bool stopped_moving(const Vector& x, const Vector& step) {
    for (size_t j = 0; j < x.size(); ++j)
        if (std::fabs(step[j]) > TINY_STEP * (1.0 + std::fabs(x[j]))) return false;
    return true;
}

BlockOutcome newton(BlockEquations& e, Vector& x, bool (*aborted)(), int& iterations) {
    int n = e.size();
    bool sparse = n > DENSE_LIMIT;
    BlockOutcome out;
    out.method = sparse ? BLOCK_SPARSE_NEWTON : BLOCK_NEWTON;
    Vector f(static_cast<size_t>(n)), ft(static_cast<size_t>(n)), xt(static_cast<size_t>(n)), step(static_cast<size_t>(n));
    Vector values(e.column_rows().size());
    if (!evaluate_all(e, x, f)) {
        out.failure = BLOCK_NOT_EVALUATED;
        return out;
    }
    SparseLu lu;
    if (sparse && !lu.analyse(n, e.column_start(), e.column_rows())) {
        out.failure = BLOCK_SINGULAR;
        return out;
    }
    // A Jacobian that made the residuals ten times smaller in a full step
    // is kept for the next step (its LU too): near the answer that saves
    // most of the evaluations. A kept one that does less is made afresh.
    bool kept = false;
    Vector dense;
    for (;;) {
        out.residual = largest(f);
        if (out.residual <= SOLVED) break;
        if (iterations >= BLOCK_MAX_ITERATIONS) {
            out.failure = out.residual <= NEARLY_SOLVED ? BLOCK_OK : BLOCK_NO_CONVERGENCE;
            break;
        }
        if (aborted && aborted()) {
            out.failure = BLOCK_ABORTED;
            break;
        }
        ++iterations;
        bool held = kept;
        if (!kept) {
            if (!jacobian(e, x, f, values)) {
                out.failure = BLOCK_NO_CONVERGENCE;
                break;
            }
            bool factored = sparse ? lu.factor(values) : (dense = dense_of(e, values), true);
            if (!factored) {
                out.failure = out.residual <= NEARLY_SOLVED ? BLOCK_OK : BLOCK_SINGULAR;
                break;
            }
        }
        for (int i = 0; i < n; ++i) step[static_cast<size_t>(i)] = -f[static_cast<size_t>(i)];
        bool solved = sparse ? lu.solve(step) : dense_solve(dense, step, n);
        if (!solved) {
            out.failure = out.residual <= NEARLY_SOLVED ? BLOCK_OK : BLOCK_SINGULAR;
            break;
        }
        double base = squared(f);
        double t = 1.0;
        bool taken = false;
        for (int k = 0; k < HALVINGS; ++k, t *= 0.5) {
            for (int j = 0; j < n; ++j) xt[static_cast<size_t>(j)] = x[static_cast<size_t>(j)] + t * step[static_cast<size_t>(j)];
            taken = evaluate_all(e, xt, ft) && squared(ft) <= (1.0 - 1e-4 * t) * base;
            // A kept Jacobian is not searched along: it is renewed. Nearly
            // solved, a full step that does not help ends the iteration.
            if (taken || held || out.residual <= NEARLY_SOLVED) break;
        }
        if (!taken) {
            evaluate_all(e, x, f);  // the values of x set again
            if (held && out.residual > NEARLY_SOLVED) {
                kept = false;
                continue;
            }
            out.failure = out.residual <= NEARLY_SOLVED ? BLOCK_OK : BLOCK_NO_CONVERGENCE;
            break;
        }
        bool still = stopped_moving(x, step);
        kept = t == 1.0 && squared(ft) <= 0.01 * base;
        x.swap(xt);
        f.swap(ft);
        if (still && largest(f) <= NEARLY_SOLVED) break;
    }
    out.residual = largest(f);
    out.iterations = iterations;
    return out;
}

// The trust-region search over a dense Jacobian, from x.
BlockOutcome trust_region(BlockEquations& e, Vector& x, bool (*aborted)(), int& iterations) {
    int n = e.size();
    BlockOutcome out;
    out.method = BLOCK_TRUST_REGION;
    Vector f(static_cast<size_t>(n)), ft(static_cast<size_t>(n)), xt(static_cast<size_t>(n)), p(static_cast<size_t>(n));
    Vector values(e.column_rows().size()), diag(static_cast<size_t>(n), 0.0), jp(static_cast<size_t>(n));
    Vector work(static_cast<size_t>(trust_step_work_size(n, n)));
    if (!evaluate_all(e, x, f) || !jacobian(e, x, f, values)) {
        out.failure = BLOCK_NOT_EVALUATED;
        return out;
    }
    Vector a = dense_of(e, values);
    auto scale_columns = [&]() {
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int i = 0; i < n; ++i) s += a[static_cast<size_t>(i * n + j)] * a[static_cast<size_t>(i * n + j)];
            s = std::sqrt(s);
            diag[static_cast<size_t>(j)] = std::max(diag[static_cast<size_t>(j)], s == 0.0 ? 1.0 : s);
        }
    };
    scale_columns();
    double dx = scaled_norm(diag.data(), x.data(), n);
    double delta = dx > 0.0 ? 100.0 * dx : 100.0;
    double lambda = 0.0;
    int steps = 0;
    for (;;) {
        out.residual = largest(f);
        if (out.residual <= SOLVED) break;
        if (steps >= TRUST_LIMIT || delta <= 1e-15 * (1.0 + dx)) {
            out.failure = out.residual <= NEARLY_SOLVED ? BLOCK_OK : BLOCK_NO_CONVERGENCE;
            break;
        }
        if (aborted && aborted()) {
            out.failure = BLOCK_ABORTED;
            break;
        }
        ++steps;
        ++iterations;
        trust_step(a.data(), n, n, n, f.data(), diag.data(), delta, &lambda, p.data(), work.data());
        double pnorm = scaled_norm(diag.data(), p.data(), n);
        for (int j = 0; j < n; ++j) xt[static_cast<size_t>(j)] = x[static_cast<size_t>(j)] + p[static_cast<size_t>(j)];
        if (!evaluate_all(e, xt, ft)) {
            delta = 0.25 * pnorm;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            double s = f[static_cast<size_t>(i)];
            for (int j = 0; j < n; ++j) s += a[static_cast<size_t>(i * n + j)] * p[static_cast<size_t>(j)];
            jp[static_cast<size_t>(i)] = s;
        }
        double base = squared(f);
        double predicted = base - squared(jp);
        double actual = base - squared(ft);
        double rho = predicted > 0.0 ? actual / predicted : -1.0;
        if (rho < 0.25)
            delta = 0.5 * pnorm;
        else if (rho > 0.75 || lambda == 0.0)
            delta = std::max(delta, 2.0 * pnorm);
        if (rho >= 1e-4) {
            bool still = stopped_moving(x, p);
            x.swap(xt);
            f.swap(ft);
            dx = scaled_norm(diag.data(), x.data(), n);
            if (still && largest(f) <= NEARLY_SOLVED) break;
            if (!jacobian(e, x, f, values)) {
                out.failure = BLOCK_NO_CONVERGENCE;
                break;
            }
            a = dense_of(e, values);
            scale_columns();
        }
    }
    evaluate_all(e, x, f);
    out.residual = largest(f);
    out.iterations = iterations;
    return out;
}

}  // namespace

BlockOutcome solve_block(BlockEquations& e, Vector& x, bool (*aborted)()) {
    Vector start = x;
    int iterations = 0;
    BlockOutcome out = newton(e, x, aborted, iterations);
    if (out.failure == BLOCK_OK || out.failure == BLOCK_ABORTED || out.failure == BLOCK_NOT_EVALUATED ||
        e.size() > TRUST_DENSE_LIMIT)
        return out;
    Vector retry = start;
    BlockOutcome robust = trust_region(e, retry, aborted, iterations);
    if (robust.failure == BLOCK_OK || robust.residual < out.residual) {
        x = retry;  // trust_region left these values set
        return robust;
    }
    Vector f(static_cast<size_t>(e.size()));
    evaluate_all(e, x, f);  // Newton's last values, set again
    out.iterations = iterations;
    return out;
}
