// ERF by its power series (or the asymptotic series for large arguments),
// GAMMA by Stirling's series after shifting the argument to 13 or more, and
// both inverses by Newton's method with at most 20 steps.
#include "engine/eval/erf_gamma.h"

#include <cmath>

#include "engine/eval/checked_math.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"

namespace {

constexpr double INV_SQRT_PI = 0.5641895835477563;
constexpr double SQRT_TWO_PI = 2.5066282746310007;
// The number of series terms is indexed by the integer part of |x|; the series branch only runs
// for x² ≤ 14, so |x| stays below 4 and the index stays in 0..3.
constexpr int ERF_TERMS[4] = {15, 28, 39, 53};
constexpr int NEWTON_STEPS = 20;

// Newton iteration that stops one step after two iterates agree.
template <class Step>
bool newton(double* x, Step step) {
    // When two successive iterates agree, one more step is taken and its value returned; agreement
    // found on the last of the 20 steps gets that extra step after the loop. Any evaluation error
    // ends the search with false.
    bool converged = false;
    for (int i = 0; i < NEWTON_STEPS; ++i) {
        double next = step(*x);
        if (eval_error != 0) return false;
        if (converged) {
            *x = next;
            return true;
        }
        converged = approx_equal(next, *x);
        *x = next;
    }
    if (!converged) return false;
    *x = step(*x);
    return eval_error == 0;
}

}  // namespace

double error_function(double x) {
    if (symbolic_input(&x, 1)) return 0.0;
    // For tiny arguments only the linear term 2x/sqrt(pi) is used.
    if (std::fabs(x) < 1e-6) return fp_result(2.0 * x * INV_SQRT_PI);
    double x2 = x * x;
    double q = 0.5 / x2;
    if (x2 <= 14.0) {
        // The terms are summed from the highest k down, with p multiplied by q(2k+1) at each step;
        // e.g. |x| = 2.5 selects index 2, so 39 terms.
        int terms = ERF_TERMS[static_cast<int>(std::floor(std::fabs(x)))];
        double p = 1.0, s = 1.0;
        for (int k = terms; k >= 1; --k) {
            p = p * q * (2 * k + 1);
            s = s + p;
        }
        return fp_result(2.0 * x * checked_exp(-x2) * INV_SQRT_PI * s / p);
    }
    // The asymptotic tail uses 14 alternating terms, each the last one times -(q, 3q, 5q, ...),
    // subtracted from the sign of x.
    double l = q, t = 1.0, s = 1.0;
    for (int k = 0; k < 14; ++k) {
        t = -(l * t);
        s = s + t;
        l = l + 2.0 * q;
    }
    return fp_result(sign_of(x) - checked_exp(-x2) / x * INV_SQRT_PI * s);
}

double inverse_error_function(double y) {
    if (symbolic_input(&y, 1)) return 0.0;
    double magnitude = std::fabs(y);
    if (magnitude >= 1.0) {
        set_eval_error(ERR_ERF);
        return 0.0;
    }
    double x = y;
    // Near ±1 the start is sqrt(-log((1-|y|)·sqrt(pi))) with the sign of y; otherwise y itself.
    if (magnitude >= 0.8) {
        x = checked_sqrt(-checked_log((1.0 - magnitude) / INV_SQRT_PI));
        if (sign_of(y) == -1) x = -x;
    }
    bool found = newton(&x, [y](double x) {
        // The Newton step divides erf(x)-y by the derivative (2/sqrt(pi))·e^(-x²), which appears
        // here as e^(x²)·sqrt(pi)/2.
        return fp_result(x - (error_function(x) - y) * checked_exp(x * x) * 0.5 / INV_SQRT_PI);
    });
    if (found) return x;
    // An error already pending is kept; a search that merely failed to converge gets
    // ERR_EVALUATION.
    if (eval_error == 0) set_eval_error(ERR_EVALUATION);
    return 0.0;
}

double gamma_function(double x) {
    if (symbolic_input(&x, 1)) return 0.0;
    if (sign_of(x) != 1) {
        set_eval_error(ERR_GAMMA);
        return 0.0;
    }
    // Shifts the argument so z = x+n is at least 13: x = 2.5 gives n = ceil(10.5) = 11 and z =
    // 13.5, while x ≥ 13 gives n = 0.
    int n = 13.0 - x <= 0.0 ? 0 : static_cast<int>(std::ceil(13.0 - x));
    double z = x + n;
    double w = 1.0 / (z * z);
    double p = ((-3.0 * w + 4.0) * w - 14.0) * w + 420.0;
    // The correction p/(5040z) expands to the series 1/(12z) - 1/(360z³) + 1/(1260z⁵) -
    // 1/(1680z⁷).
    double g = SQRT_TWO_PI * checked_exp(fp_result((z - 0.5) * checked_log(z) - z + p / (5040.0 * z)));
    double product = 1.0;
    // Undoes the shift: Gamma(x) = Gamma(x+n) / (x(x+1)...(x+n-1)).
    for (int k = n - 1; k >= 0; --k) product *= x + k;
    return fp_result(g / product);
}

double inverse_gamma_function(double y) {
    if (symbolic_input(&y, 1)) return 0.0;
    if (y <= 0.8) {
        set_eval_error(ERR_GAMMA);
        return 0.0;
    }
    // The start is 3, or for y ≥ 10 it is u/log u with u = log(y/sqrt(2·pi)).
    double x = 3.0;
    if (y >= 10.0) {
        double u = checked_log(y / SQRT_TWO_PI);
        x = fp_result(u / checked_log(u));
    }
    // Newton on log(Gamma(x)/y), with the slope taken from a difference quotient over the step h =
    // 1e-5·x.
    bool found = newton(&x, [y](double x) {
        double g = gamma_function(x);
        double f = checked_log(g / y);
        double h = x * 1e-6 * 10.0;
        double slope = checked_log(g / gamma_function(x + h));
        return fp_result(x + f * h / slope);
    });
    if (found) return x;
    // Any failure, including a pending error from the steps, is replaced by ERR_GAMMA.
    set_eval_error(ERR_GAMMA);
    return 0.0;
}

double erf_forward(const double* in) { return error_function(in[0]); }
double erf_inverse(const double* in) { return inverse_error_function(in[0]); }
double gamma_forward(const double* in) { return gamma_function(in[0]); }
double gamma_inverse(const double* in) { return inverse_gamma_function(in[0]); }
