// The error function and the gamma function with their inverses.
#pragma once

double error_function(double x);
double inverse_error_function(double y);
double gamma_function(double x);
double inverse_gamma_function(double y);

double erf_forward(const double* in);
double erf_inverse(const double* in);
double gamma_forward(const double* in);
double gamma_inverse(const double* in);
