// Gaussian elimination for the Newton step.
//
// Each row is scaled by its largest coefficient first, then columns are
// eliminated with partial pivoting (the first row with the strictly largest
// magnitude wins) and the steps found by back substitution. A pivot that is
// exactly zero means the guesses are not independent.
#include <cmath>

#include "engine/eval/kernel.h"
#include "engine/solver/iterative.h"

namespace {

double& cell(SolverMatrix* m, int row, int column) { return m->cells[row * (m->lastColumn + 1) + column]; }

void scale_row(SolverMatrix* m, int row, double factor) {
    for (int c = 0; c <= m->lastColumn; ++c) cell(m, row, c) *= factor;
}

void swap_rows(SolverMatrix* m, int a, int b) {
    if (a == b) return;
    for (int c = 0; c <= m->lastColumn; ++c) {
        double t = cell(m, a, c);
        cell(m, a, c) = cell(m, b, c);
        cell(m, b, c) = t;
    }
}

}  // namespace

int solve_linear(SolverMatrix* m, int n, double* solution) {
    int rows = m->lastRow + 1;
    for (int r = 0; r < rows; ++r) {
        double largest = 0.0;
        for (int c = 0; c < n; ++c) largest = std::fmax(largest, std::fabs(cell(m, r, c)));
        if (largest != 0.0) scale_row(m, r, 1.0 / largest);
    }
    capture_fp_exceptions();
    if (eval_error != 0) return 0;

    for (int p = 0; p < n; ++p) {
        int pivot = p;
        double best = 0.0;
        for (int r = p; r < rows; ++r) {
            double size = std::fabs(cell(m, r, p));
            if (size > best) {
                best = size;
                pivot = r;
            }
        }
        swap_rows(m, pivot, p);
        if (cell(m, p, p) == 0.0) return 0;
        scale_row(m, p, 1.0 / cell(m, p, p));
        for (int r = p + 1; r < rows; ++r) {
            double factor = cell(m, r, p);
            for (int c = p; c <= m->lastColumn; ++c) cell(m, r, c) -= factor * cell(m, p, c);
        }
    }
    capture_fp_exceptions();
    if (eval_error != 0) return 0;

    for (int p = n - 1; p >= 0; --p) {
        double s = cell(m, p, n);
        for (int c = p + 1; c < n; ++c) s -= cell(m, p, c) * solution[c];
        solution[p] = s;
    }
    capture_fp_exceptions();
    return eval_error == 0;
}
