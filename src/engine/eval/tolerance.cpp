// Tolerance equality: relative 1e-6, absolute near zero.
#include "engine/eval/tolerance.h"

#include <cmath>

int approx_equal(double a, double b) {
    if (std::fabs(b) <= zero_tolerance) return std::fabs(a) <= zero_tolerance;
    if (std::fabs(a) <= zero_tolerance) return 0;
    // The relative test: a = 1000 and b = 1000.0005 differ by 5e-7 of a, so they agree.
    return std::fabs(b / a - 1.0) <= relative_tolerance;
}

int approx_zero(double x) { return std::fabs(x) <= zero_tolerance; }
