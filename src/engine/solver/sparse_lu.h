// A sparse LU factorisation for the Newton steps of large blocks (KLU, from
// SuiteSparse).
//
// The pattern of a block's Jacobian is fixed by its incidence: it is analysed
// once (a fill-reducing order and the block triangular form), then each
// Newton step only factors the new numbers and solves. The matrix is given
// by columns (compressed sparse columns).
#pragma once

#include <vector>

class SparseLu {
public:
    SparseLu() = default;
    SparseLu(const SparseLu&) = delete;
    SparseLu& operator=(const SparseLu&) = delete;
    ~SparseLu();

    // Takes the n x n pattern (column j's rows are row[start[j]] ..
    // row[start[j + 1] - 1]); false when it cannot be analysed (out of
    // memory, or no room for it).
    bool analyse(int n, const std::vector<int>& start, const std::vector<int>& row);
    // Factors the numbers, one per pattern entry in the same order; false
    // when the matrix is singular.
    bool factor(const std::vector<double>& values);
    // Solves A x = b in place; false when no factorisation is held.
    bool solve(std::vector<double>& b);

private:
    void release_numeric();
    struct Parts;
    Parts* parts_ = nullptr;
    int n_ = 0;
    std::vector<int> start_, row_;
};
