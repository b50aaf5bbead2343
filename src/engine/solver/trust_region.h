// Robust iteration: the guesses moved by a trust-region method.
//
// An alternative to the plain Newton steps, chosen by the configuration
// setting R (robust iteration). It starts from the same preparation, obtains
// the residuals and their Jacobian the same way (the direct solver at the
// guesses, one more direct solve per guess), and accepts a solution by the
// same convergence test and final direct solve. Only the move differs: a
// Levenberg-Marquardt step with the unknowns scaled by the Jacobian's column
// norms, kept within a region that grows while the model behaves as its
// linearisation predicts and shrinks when it does not. A step that makes the
// residuals larger, or at which a rule cannot be evaluated, is not taken; a
// shorter one is tried. Each trial step counts as an iteration.
#pragma once

#include <cstdint>

// 1 when the trust-region method replaces the plain Newton steps.
extern int16_t robust_iteration;
// Its iteration limit (400): each trial step counts, and badly started
// problems may need a few hundred.
extern int16_t robust_max_iterations;

// As iterative_solve, with the trust-region method: 1 when the model was
// solved, 0 otherwise (the rules' statuses tell why).
int trust_region_solve();
