// The step of the trust-region method: a damped least-squares step.
//
// Given the Jacobian J (m rows, n columns, m >= n), the residuals f, the
// column scales D (all positive) and a radius delta, the step p minimises
// ||J p + f|| among the steps with ||D p|| <= delta. When the Gauss-Newton
// step fits (within 10 %) it is taken; otherwise p solves
// (J'J + lambda D'D) p = -J'f for the lambda >= 0 at which ||D p|| comes
// within 10 % of delta, found by a safeguarded Newton iteration on lambda.
// Each trial lambda is one Householder factorisation of the stacked matrix
// [J; sqrt(lambda) D], so J'J is never formed. Nothing is allocated: the
// caller passes a work area.
#pragma once

// The number of doubles the work area must hold.
int trust_step_work_size(int m, int n);

// Finds the step into p (n doubles). The Jacobian is read row by row with
// `stride` doubles from one row to the next. `lambda` holds the previous
// step's parameter on entry (0 at first) and this step's on return.
void trust_step(const double* jacobian, int stride, int m, int n, const double* f, const double* diag,
                double delta, double* lambda, double* p, double* work);

// The Euclidean norm of n values, without overflow for large ones.
double euclidean_norm(const double* v, int n);
// The norm of D v.
double scaled_norm(const double* diag, const double* v, int n);
