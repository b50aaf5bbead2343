// The damped least-squares step for a trust-region radius.
//
// The radius condition phi(lambda) = ||D p(lambda)|| - delta falls as lambda
// grows. Its slope comes from the triangular factor R of the stacked matrix
// (R'R = J'J + lambda D'D): phi' = -||D p|| ||z||^2 with R'z = D'D p / ||D p||.
// The update treats 1 / ||D p|| as linear in lambda, which converges fast
// near the root, and keeps lambda inside bounds that shrink as it goes.
#include "engine/solver/trust_step.h"

#include <cmath>
#include <limits>

namespace {

constexpr int MAX_SEARCH = 10;        // trial lambdas per step
constexpr double CLOSE_ENOUGH = 0.1;  // ||D p|| within 10 % of delta
constexpr double TINY = std::numeric_limits<double>::min();
constexpr double RANK_TOLERANCE = 1e-14;  // relative size of a pivot taken for zero

struct Problem {
    const double* jacobian;
    int stride;
    int m;
    int n;
    const double* f;
    const double* diag;
};

// The work area, carved once per step.
struct Work {
    double* a;    // (m + n) x n, the stacked matrix, row by row
    double* b;    // m + n, the stacked right-hand side
    double* r;    // n x n, the triangular factor
    double* z;    // n
    double* g;    // n
};

Work carve(double* work, int m, int n) {
    Work w;
    w.a = work;
    w.b = w.a + (m + n) * n;
    w.r = w.b + (m + n);
    w.z = w.r + n * n;
    w.g = w.z + n;
    return w;
}

// Householder factorisation of the stacked rows, applied to b as it goes;
// the factor lands in r. Returns false when a pivot is zero for all practical
// purposes (only possible without damping: J is then rank deficient).
bool factorise(int rows, int n, double* a, double* b, double* r) {
    for (int k = 0; k < n; ++k) {
        double norm = 0.0;
        {
            double scale = 0.0;
            for (int i = k; i < rows; ++i) scale = std::fmax(scale, std::fabs(a[i * n + k]));
            if (scale > 0.0) {
                double sum = 0.0;
                for (int i = k; i < rows; ++i) {
                    double t = a[i * n + k] / scale;
                    sum += t * t;
                }
                norm = scale * std::sqrt(sum);
            }
        }
        if (norm == 0.0) {
            for (int c = 0; c < n; ++c) r[k * n + c] = c >= k ? a[k * n + c] : 0.0;
            r[k * n + k] = 0.0;
            continue;
        }
        double alpha = a[k * n + k] > 0.0 ? -norm : norm;
        a[k * n + k] -= alpha;  // the Householder vector is column k from row k on
        double vv = -2.0 * alpha * a[k * n + k];  // v'v = 2 norm (norm + |a_kk|)
        for (int c = k + 1; c < n; ++c) {
            double dot = 0.0;
            for (int i = k; i < rows; ++i) dot += a[i * n + k] * a[i * n + c];
            double factor = 2.0 * dot / vv;
            for (int i = k; i < rows; ++i) a[i * n + c] -= factor * a[i * n + k];
        }
        double dot = 0.0;
        for (int i = k; i < rows; ++i) dot += a[i * n + k] * b[i];
        double factor = 2.0 * dot / vv;
        for (int i = k; i < rows; ++i) b[i] -= factor * a[i * n + k];
        for (int c = 0; c < n; ++c) r[k * n + c] = c > k ? a[k * n + c] : 0.0;
        r[k * n + k] = alpha;
    }
    double largest = 0.0;
    for (int k = 0; k < n; ++k) largest = std::fmax(largest, std::fabs(r[k * n + k]));
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(r[k * n + k]) > RANK_TOLERANCE * largest)) return false;
    return true;
}

// Solves min ||[J; sqrt(lambda) D] p + [f; 0]||; R is left in w.r. Returns
// false when the undamped problem (lambda 0) is rank deficient; damped, a
// vanishing pivot (only through underflow) gives a zero component.
bool damped_solve(const Problem& P, double lambda, double* p, const Work& w) {
    int n = P.n;
    int rows = lambda > 0.0 ? P.m + n : P.m;
    for (int i = 0; i < P.m; ++i) {
        for (int c = 0; c < n; ++c) w.a[i * n + c] = P.jacobian[i * P.stride + c];
        w.b[i] = -P.f[i];
    }
    double root = std::sqrt(lambda);
    for (int k = 0; k < n && lambda > 0.0; ++k) {
        for (int c = 0; c < n; ++c) w.a[(P.m + k) * n + c] = c == k ? root * P.diag[k] : 0.0;
        w.b[P.m + k] = 0.0;
    }
    if (!factorise(rows, n, w.a, w.b, w.r) && lambda == 0.0) return false;
    for (int k = n - 1; k >= 0; --k) {
        double s = w.b[k];
        for (int c = k + 1; c < n; ++c) s -= w.r[k * n + c] * p[c];
        p[k] = w.r[k * n + k] != 0.0 ? s / w.r[k * n + k] : 0.0;
    }
    return true;
}

// ||z|| with R'z = D'D p / ||D p||: the slope of the radius condition is
// -||D p|| times its square.
double slope_factor(const Problem& P, const double* p, double dxnorm, const Work& w) {
    int n = P.n;
    for (int k = 0; k < n; ++k) {
        double s = P.diag[k] * P.diag[k] * p[k] / dxnorm;
        for (int c = 0; c < k; ++c) s -= w.r[c * n + k] * w.z[c];
        w.z[k] = w.r[k * n + k] != 0.0 ? s / w.r[k * n + k] : 0.0;
    }
    return euclidean_norm(w.z, n);
}

// ||D^-1 J'f||: the scaled gradient, which bounds lambda from above.
double scaled_gradient(const Problem& P, const Work& w) {
    for (int c = 0; c < P.n; ++c) {
        double s = 0.0;
        for (int i = 0; i < P.m; ++i) s += P.jacobian[i * P.stride + c] * P.f[i];
        w.g[c] = s / P.diag[c];
    }
    return euclidean_norm(w.g, P.n);
}

}  // namespace

int trust_step_work_size(int m, int n) { return (m + n) * (n + 1) + n * n + 2 * n; }

double euclidean_norm(const double* v, int n) {
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::fmax(scale, std::fabs(v[i]));
    if (scale == 0.0 || !std::isfinite(scale)) return scale;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = v[i] / scale;
        sum += t * t;
    }
    return scale * std::sqrt(sum);
}

double scaled_norm(const double* diag, const double* v, int n) {
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::fmax(scale, std::fabs(diag[i] * v[i]));
    if (scale == 0.0 || !std::isfinite(scale)) return scale;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = diag[i] * v[i] / scale;
        sum += t * t;
    }
    return scale * std::sqrt(sum);
}

void trust_step(const double* jacobian, int stride, int m, int n, const double* f, const double* diag,
                double delta, double* lambda, double* p, double* work) {
    Problem P{jacobian, stride, m, n, f, diag};
    Work w = carve(work, m, n);

    // The Gauss-Newton step, when J has full rank and the step fits.
    bool full_rank = damped_solve(P, 0.0, p, w);
    double dxnorm = full_rank ? scaled_norm(diag, p, n) : std::numeric_limits<double>::infinity();
    double fp = dxnorm - delta;
    if (full_rank && fp <= CLOSE_ENOUGH * delta) {
        *lambda = 0.0;
        return;
    }

    // Bounds: Newton's step on phi from 0 cannot overshoot the root (phi is
    // convex), and the gradient bounds it from above.
    double lower = 0.0;
    if (full_rank) {
        double slope = slope_factor(P, p, dxnorm, w);
        if (slope > 0.0) lower = fp / (delta * slope * slope);
    }
    double gnorm = scaled_gradient(P, w);
    double upper = gnorm / delta;
    if (upper == 0.0) upper = TINY / std::fmin(delta, CLOSE_ENOUGH);

    double lam = std::fmin(std::fmax(*lambda, lower), upper);
    if (lam == 0.0 && full_rank) lam = gnorm / dxnorm;

    for (int search = 1;; ++search) {
        if (lam == 0.0) lam = std::fmax(TINY, 0.001 * upper);
        damped_solve(P, lam, p, w);
        dxnorm = scaled_norm(diag, p, n);
        double previous = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= CLOSE_ENOUGH * delta || (lower == 0.0 && fp <= previous && previous < 0.0) ||
            search == MAX_SEARCH || dxnorm == 0.0)
            break;
        double slope = slope_factor(P, p, dxnorm, w);
        if (!(slope > 0.0)) break;
        double correction = fp / (delta * slope * slope);
        if (fp > 0.0) lower = std::fmax(lower, lam);
        if (fp < 0.0) upper = std::fmin(upper, lam);
        lam = std::fmax(lower, lam + correction);
        if (!std::isfinite(lam)) break;
    }
    *lambda = lam;
}
