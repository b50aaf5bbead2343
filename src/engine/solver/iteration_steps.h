// The steps of an iterative solution that both iterative methods take.
//
// The preparation (guesses, residual rules, the record), the evaluation of
// the residuals at the guesses by a direct solve, the Jacobian by forward
// differences, the convergence test and the finish are the same whether the
// guesses are then moved by plain Newton steps or by the trust-region
// method: one way of evaluating rules, one test of success.
#pragma once

#include "engine/solver/iterative.h"

namespace iteration {

// The record of a new iterative solution, or null when none is needed or
// possible (the rules' statuses are then set). The progress line hides the
// convergence figure again and the model counts as unsolved until the
// finish says otherwise.
IterationRecord* prepare();

// The residuals at the current guesses: guesses into savedGuesses, residuals
// into baseResiduals; the progress line is shown. 0 when done, 1 when a rule
// that is not a residual became inconsistent (restart with perturbed
// guesses), -1 when the solution failed and has been ended.
int evaluate_base(IterationRecord* rec);

// The Jacobian at savedGuesses into the first n columns of the matrix, one
// direct solve per guess; the guesses are put back exactly. Unlike Newton's
// Jacobian, a derivative of exactly 0.0 stays 0.0: the trust-region step
// needs no guard against a zero pivot, and a made-up slope would lead it
// astray. Returns as evaluate_base.
int difference_jacobian(IterationRecord* rec);

// Makes every residual unknown before a direct solve computes them again.
void unknown_residuals(IterationRecord* rec);
// A residual's value; 0.0 while it is unknown.
double residual_value(const Value* v);

// Keeps the base residuals, with their rules, in last_iteration.
void report_residuals(const IterationRecord* rec);

// Every guess agrees with its saved value and every base residual is within
// the zero tolerance.
bool converged(const IterationRecord* rec);

void perturb_guesses(IterationRecord* rec);
void free_record(IterationRecord* rec);
// Ends a solution: no iteration runs, the record is freed, optionally every
// rule reset, the sheets redrawn.
void clean_up(IterationRecord* rec, bool reset);
// The final direct solve with the guesses as they are; its result is the
// solution's. With limit_reached, a failure resets every rule and sets
// iteration_limit_reached.
int finish(IterationRecord* rec, bool limit_reached);
// Ends the solution when the method's own arrays cannot be allocated: the
// residual rules show "Out of memory".
void out_of_memory(IterationRecord* rec);

}  // namespace iteration
