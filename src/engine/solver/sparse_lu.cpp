// The KLU calls behind SparseLu.
#include "engine/solver/sparse_lu.h"

#include <klu.h>

#include <new>

// Holds the KLU settings, the symbolic analysis and the numeric factorisation; keeping them behind
// a pointer keeps klu.h out of sparse_lu.h.
struct SparseLu::Parts {
    klu_common common;
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
};

// Nothing is allocated before the first analyse. The numeric factorisation is freed before the
// symbolic analysis it was built from.
SparseLu::~SparseLu() {
    if (!parts_) return;
    release_numeric();
    if (parts_->symbolic) klu_free_symbolic(&parts_->symbolic, &parts_->common);
    delete parts_;
}

void SparseLu::release_numeric() {
    if (parts_ && parts_->numeric) klu_free_numeric(&parts_->numeric, &parts_->common);
}

bool SparseLu::analyse(int n, const std::vector<int>& start, const std::vector<int>& row) {
    if (!parts_) {
        parts_ = new (std::nothrow) Parts;
        if (!parts_) return false;
        klu_defaults(&parts_->common);
    }
    // KLU reads these arrays again in factor and solve, so they are copied into members.
    n_ = n;
    start_ = start;
    row_ = row;
    parts_->symbolic = klu_analyze(n, start_.data(), row_.data(), &parts_->common);
    return parts_->symbolic != nullptr;
}

// A held factorisation is first refactored with its old pivot order. It is kept when the
// reciprocal condition estimate exceeds 1e-12; an estimate of 1e-14 falls through to a fresh
// factorisation with new pivoting.
bool SparseLu::factor(const std::vector<double>& values) {
    if (!parts_ || !parts_->symbolic) return false;
    // KLU's interface takes a non-const pointer.
    auto* numbers = const_cast<double*>(values.data());
    if (parts_->numeric && klu_refactor(start_.data(), row_.data(), numbers, parts_->symbolic, parts_->numeric,
                                        &parts_->common)) {
        // A refactor keeps the first pivots; a poor pivot asks for a fresh one.
        double rcond = 0.0;
        if (klu_rcond(parts_->symbolic, parts_->numeric, &parts_->common)) rcond = parts_->common.rcond;
        if (rcond > 1e-12) return true;
    }
    release_numeric();
    parts_->numeric = klu_factor(start_.data(), row_.data(), numbers, parts_->symbolic, &parts_->common);
    // Any status other than KLU_OK, such as singular, counts as failure.
    return parts_->numeric != nullptr && parts_->common.status == KLU_OK;
}

bool SparseLu::solve(std::vector<double>& b) {
    if (!parts_ || !parts_->numeric) return false;
    // One right-hand side: b is overwritten with x.
    return klu_solve(parts_->symbolic, parts_->numeric, n_, 1, b.data(), &parts_->common) != 0;
}
