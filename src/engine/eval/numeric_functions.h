// The numeric routines of the built-in functions that work on plain numbers:
// trigonometry in radians and degrees, the hyperbolic functions, logarithms,
// roots, the integer roundings, MOD, STEP and the constants. ERF and GAMMA
// are in eval/erf_gamma.h.
#pragma once

#include "engine/rules/graph.h"

// Degree forms, reused by RCISD.
double sine_degrees(double x);
// RCISD's real part is the radius times this function of the angle in degrees, and its imaginary
// part uses sine_degrees the same way.
double cosine_degrees(double x);
double tangent_degrees(double x);

// Each routine below reads its operands from the array in, one element per operand, in the order
// the calling routine fills it.
double sin_forward(const double* in);
double sin_inverse(const double* in);
double cos_forward(const double* in);
double cos_inverse(const double* in);
double tan_forward(const double* in);
double tan_inverse(const double* in);
int asin_check(const double* in);
int acos_check(const double* in);
int atan_check(const double* in);

double sind_forward(const double* in);
double cosd_forward(const double* in);
double tand_forward(const double* in);
double asind_forward(const double* in);
double acosd_forward(const double* in);
double atand_forward(const double* in);
int asind_check(const double* in);
int acosd_check(const double* in);
int atand_check(const double* in);

// Polar passes {y, x} here, so in[0] is the ordinate and in[1] the abscissa; for the point x = 3,
// y = 4 it receives {4, 3} and its result becomes the RCIS angle.
double atan2_forward(const double* in);
double atan2_inverse_first(const double* in);
double atan2_inverse_second(const double* in);
int atan2_check(const double* in);
// The degree form of atan2_forward; polar hands it the same {y, x} array when it computes the
// RCISD angle.
double atan2d_forward(const double* in);
double atan2d_inverse_first(const double* in);
double atan2d_inverse_second(const double* in);
int atan2d_check(const double* in);

double sinh_forward(const double* in);
double cosh_forward(const double* in);
double tanh_forward(const double* in);
double asinh_forward(const double* in);
double acosh_forward(const double* in);
double atanh_forward(const double* in);

double ln_forward(const double* in);
double log_forward(const double* in);
double log_inverse(const double* in);
double exp_forward(const double* in);
double sqrt_forward(const double* in);
double sqrt_inverse(const double* in);
double root_forward(const double* in);
double root_inverse_first(const double* in);
double root_inverse_second(const double* in);

double abs_forward(const double* in);
double sgn_forward(const double* in);
double int_forward(const double* in);
double ceiling_forward(const double* in);
double floor_forward(const double* in);
double mod_forward(const double* in);
double step_forward(const double* in);
double e_forward(const double* in);
double pi_forward(const double* in);
