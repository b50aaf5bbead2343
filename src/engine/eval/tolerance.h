// The tolerance test that decides agreement everywhere in the evaluator.
#pragma once

constexpr double relative_tolerance = 1e-6;
constexpr double zero_tolerance = 1e-6;

// Not symmetric: the near-zero test looks at b first, and the ratio takes a
// as its denominator.
int approx_equal(double a, double b);
int approx_zero(double x);
