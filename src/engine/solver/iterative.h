// The iterative solver: Newton's method over the guesses.
//
// Guessed variables (status Guess, or unknowns with a first guess) are held
// as known while the direct solver computes everything else. Every rule that
// then comes out inconsistent becomes a residual, the difference of its two
// sides. The guesses are moved by Newton steps, with a Jacobian estimated by
// finite differences (one direct solve per guess), until they stop moving and
// the residuals vanish, at most max_iterations times. With robust_iteration
// set, plain Newton runs first all the same; only when it fails does the
// trust-region method of trust_region.h start again from the original
// guesses, over the same preparation, evaluations and convergence test, so
// the robust setting never solves fewer models than the plain one.
//
// A solution that succeeds is also asked whether the rules determined each
// guess: a guess that the rules accept just as well a little higher and a
// little lower was kept, not found (nothing determines it), and is reported
// so; the values are left exactly as the solution found them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/value.h"
#include "engine/rules/graph.h"

// m rows and n + 1 columns of doubles, row by row.
struct SolverMatrix {
    int32_t lastRow;     // rows - 1
    int32_t lastColumn;  // columns - 1
    double* cells;
};

struct IterationRecord {
    int32_t guessCount;          // n
    int32_t unresolvedGuesses;   // guesses the direct solver could not compute
    int32_t residualCount;       // m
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
// How a solution that succeeded came by a guessed variable's value.
enum GuessOrigin : int16_t {
    GUESS_NONE = 0,      // not a guess of the last solution
    GUESS_COMPUTED = 1,  // the rules computed it without the guesses
    GUESS_ITERATED = 2,  // the iteration moved it to where the rules hold
    GUESS_KEPT = 3,      // no rule determines it: it kept its guessed value
};
struct IterationReport {
    int16_t ran = 0;            // 1 when an iterative solution ran in the last solve
    int16_t iterations = 0;     // Newton steps begun
    int16_t limitReached = 0;   // it stopped at max_iterations
    int32_t residualCount = 0;  // residual Values at the last step
    std::vector<int32_t> ruleSlot;   // the rule-sheet slot of each residual
    std::vector<int16_t> imaginary;  // 1 for the imaginary part of a complex residual
    std::vector<double> residual;    // left side minus right side at the last step
    int16_t robustRan = 0;      // 1 when plain Newton failed and the robust iteration ran
    // The guesses of a solution that succeeded, and how each came by its value.
    int32_t guessCount = 0;
    std::vector<const Value*> guess;
    std::vector<int16_t> origin;  // a GuessOrigin
    // For a kept guess: the variable-sheet rows (ascending) whose values
    // moved with it, that is the values a user could give instead.
    std::vector<std::vector<int32_t>> movedWith;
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

// How the last solve came by this Value, when it was one of its guesses
// (GUESS_NONE otherwise, and after a solve that failed).
int guess_origin(const Value* value);
// The index of a Value in last_iteration's guesses, or -1.
int reported_guess(const Value* value);

// Solves J s = -r in place over the first n columns (row equilibration,
// partial pivoting); m >= n rows, the extra ones take part in pivoting only.
// Returns 0 when the system is singular or an evaluation error arose.
int solve_linear(SolverMatrix* matrix, int n, double* solution);

// Resets the iterative solver's globals (test isolation).
void iterative_reset();
