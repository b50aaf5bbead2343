// The mathematics library as the evaluator sees it.
//
// Each wrapper tests its argument before the library call and reports what
// the library would report through math_error_handler: a domain error or
// singularity (code 6, or 7 for an argument that is not finite, such as a
// symbolic value) and an overflow of the result (4). Flags the library call
// itself raises are discarded, so only these reports count; flags pending
// from arithmetic before the call are captured first. After an error the
// wrapper returns 0.
#pragma once

double checked_sqrt(double x);
double checked_log(double x);
double checked_log10(double x);
double checked_exp(double x);
double checked_pow(double x, double y);
double checked_sin(double x);
double checked_cos(double x);
double checked_tan(double x);
double checked_asin(double x);
double checked_acos(double x);
double checked_atan(double x);
double checked_atan2(double y, double x);
double checked_sinh(double x);
double checked_cosh(double x);
double checked_tanh(double x);
