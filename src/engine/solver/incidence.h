// The incidence of a system of equations: which unknowns each rule holds.
//
// Rules and unknowns are numbered from 0. Rule r holds the unknowns
// unknown[start[r]] .. unknown[start[r + 1] - 1] (compressed rows). The
// matching, the block order and the structural diagnosis all read this one
// shape, so they can be tested on hand-made structures without a model.
#pragma once

#include <cstddef>
#include <vector>

struct Incidence {
    int rules = 0;
    int unknowns = 0;
    std::vector<int> start{0};  // rules + 1 offsets into `unknown`
    std::vector<int> unknown;   // the unknowns of each rule, rule after rule
};

// Appends a rule holding the given unknowns (each below `unknowns`, which
// the caller sets first or grows as it goes).
void incidence_add_rule(Incidence& incidence, const std::vector<int>& unknowns);

// The same incidence seen from the unknowns: "rule" r of the result is
// unknown r, holding the rules that name it.
Incidence incidence_transposed(const Incidence& incidence);
