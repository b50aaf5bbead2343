// The iterative solver: Newton's method over the guesses.
//
// Guessed variables (status Guess, or unknowns with a first guess) are held
// as known while the direct solver computes everything else. Every rule that
// then comes out inconsistent becomes a residual, the difference of its two
// sides. The guesses are moved by Newton steps, with a Jacobian estimated by
// finite differences (one direct solve per guess), until they stop moving and
// the residuals vanish, at most max_iterations times. With robust_iteration
// set, the trust-region method of trust_region.h moves the guesses instead,
// over the same preparation, evaluations and convergence test.
#pragma once

#include <cstdint>

#include "engine/core/value.h"
#include "engine/rules/graph.h"

// m rows and n + 1 columns of doubles, row by row.
struct SolverMatrix {
    int16_t lastRow;     // rows - 1
    int16_t lastColumn;  // columns - 1
    double* cells;
};

struct IterationRecord {
    int16_t guessCount;          // n
    int16_t unresolvedGuesses;   // guesses the direct solver could not compute
    int16_t residualCount;       // m
    Value** guesses;             // n, in variable-sheet row order
    Value** residuals;           // m
    double* savedGuesses;        // n: the guesses at the start of the iteration
    double* steps;               // n: the Newton step of each guess
    double* baseResiduals;       // m: the residuals at the current guesses
    SolverMatrix* matrix;        // m x (n + 1): Jacobian and right-hand side
};

// -1 while no iterative solution runs, else the current iteration's number.
extern int16_t iteration_count;
// 1 while the progress line must not show a convergence figure.
extern int16_t convergence_hidden;
// The convergence measure of the last iteration.
extern double convergence_value;
// The iteration limit (10).
extern int16_t max_iterations;
// 1 when the last iterative solution stopped at its iteration limit and the
// guesses it reached did not satisfy the rules.
extern int16_t iteration_limit_reached;

// What the last iterative solution did, kept after it ends so that its
// outcome can be explained: the iterations used, whether it stopped at the
// limit, and the residual rules with their residuals at the last step.
constexpr int REPORT_RESIDUALS = 32;  // 16 rules, two Values for a complex one
struct IterationReport {
    int16_t ran;            // 1 when an iterative solution ran in the last solve
    int16_t iterations;     // Newton steps begun
    int16_t limitReached;   // it stopped at max_iterations
    int16_t residualCount;  // residual Values at the last step
    int16_t ruleSlot[REPORT_RESIDUALS];  // the rule-sheet slot of each residual
    int16_t imaginary[REPORT_RESIDUALS]; // 1 for the imaginary part of a complex residual
    double residual[REPORT_RESIDUALS];   // left side minus right side at the last step
};
extern IterationReport last_iteration;

// Forgets the report (the solve command begins with this).
void iteration_report_clear();
// Keeps the residuals the record holds now (baseResiduals, in rule-sheet
// order of the residual rules) in the report; every method calls it once
// the residuals at the current guesses are known.
void report_iteration_residuals(const IterationRecord* rec);

// 1 when the model was solved, 0 otherwise (the rules' statuses tell why).
int iterative_solve();

// Solves J s = -r in place over the first n columns (row equilibration,
// partial pivoting); m >= n rows, the extra ones take part in pivoting only.
// Returns 0 when the system is singular or an evaluation error arose.
int solve_linear(SolverMatrix* matrix, int n, double* solution);

// Resets the iterative solver's globals (test isolation).
void iterative_reset();
