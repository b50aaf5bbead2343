// The numeric routines of the arithmetic operators "+", "-", "*", "/", "^",
// unary minus and the identity operator.
#pragma once

#include "engine/rules/graph.h"

// Exponentiation: a^b, the base a with a^b = y, the exponent b with a^b = y.
double power_forward(double a, double b);
double power_base(double y, double b);
double power_exponent(double y, double a);

// HandlerSet routines (inputs as described in rules/graph.h).
double add_forward(const double* in);
double add_inverse(const double* in);        // y - (the other operand), for both operands
double sub_forward(const double* in);
double sub_inverse_first(const double* in);  // y + b
double sub_inverse_second(const double* in); // a - y
double mul_forward(const double* in);
double mul_inverse(const double* in);        // y / (the other operand), for both operands
double div_forward(const double* in);
double div_inverse_first(const double* in);  // y * b
double div_inverse_second(const double* in); // a / y
double pow_forward(const double* in);
double pow_inverse_first(const double* in);  // power_base(y, b)
double pow_inverse_second(const double* in); // power_exponent(y, a)
double negate_forward(const double* in);     // -a, also the inverse
double identity_forward(const double* in);   // a, also the inverse
