// Newton's method over one block of equations, to convergence.
//
// A block is a square system: n rules, n unknowns, each rule holding only
// some of them. Its Jacobian is estimated by forward differences, column by
// column, re-evaluating only the rules that hold the moved unknown. Small
// blocks are eliminated densely; large ones (more than DENSE_LIMIT unknowns)
// go through a sparse LU analysed once per block. Each Newton step is
// safeguarded: a step at which a rule cannot be evaluated, or that does not
// lower the residuals enough, is halved. When Newton gives up on a block
// small enough to hold densely, a trust-region (Levenberg-Marquardt) search
// starts again from the starting values, as the robust setting does for the
// guesses.
#pragma once

#include <vector>

// What the method needs of a block. Unknowns and rules are numbered from 0
// within the block.
class BlockEquations {
public:
    virtual ~BlockEquations() = default;
    virtual int size() const = 0;
    // Gives unknown j the value x.
    virtual void set(int j, double x) = 0;
    // The residual of rule i (left side minus right side) at the values set
    // now; false when the rule cannot be evaluated there.
    virtual bool residual(int i, double* f) = 0;
    // The rules that hold unknown j: rows[start[j]] .. rows[start[j + 1] - 1].
    virtual const std::vector<int>& column_start() const = 0;
    virtual const std::vector<int>& column_rows() const = 0;
};

constexpr int DENSE_LIMIT = 40;
constexpr int BLOCK_MAX_ITERATIONS = 60;

enum BlockMethod { BLOCK_INVERSE = 0, BLOCK_NEWTON = 1, BLOCK_SPARSE_NEWTON = 2, BLOCK_TRUST_REGION = 3 };

enum BlockFailure {
    BLOCK_OK = 0,
    BLOCK_NOT_EVALUATED,  // a rule cannot be evaluated at the starting values
    BLOCK_SINGULAR,       // the Jacobian is singular and no step helps
    BLOCK_NO_CONVERGENCE, // the iteration limit, or no step lowers the residuals
    BLOCK_ABORTED,        // the break key
};

struct BlockOutcome {
    int failure = BLOCK_OK;
    int method = BLOCK_NEWTON;  // the method that ran last
    int iterations = 0;         // Newton (or trust-region) steps over all methods
    double residual = 0.0;      // the largest absolute residual at the end
};

// Solves the block from the values in x (n of them), leaving the answer in
// x and set in the equations. `aborted` is polled before each step.
BlockOutcome solve_block(BlockEquations& equations, std::vector<double>& x, bool (*aborted)());
