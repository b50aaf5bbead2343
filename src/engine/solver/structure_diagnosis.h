// What a maximum matching says about a system before anything is iterated
// (the Dulmage-Mendelsohn parts), and how that is put to a user.
//
// Rules the matching leaves without an unknown over-determine the system:
// following alternating paths from them (a rule, an unknown it holds, the
// rule matched to that unknown, ...) collects the over-determined part, in
// which more rules than unknowns meet. Unknowns left without a rule are
// under-determined: the alternating paths from them (an unknown, a rule
// holding it, the unknown matched to that rule, ...) collect the part in
// which fewer rules than unknowns meet. Each part is split into its
// connected pieces, one per message. What remains is well-determined and is
// what the blocks are made of.
#pragma once

#include <string>
#include <vector>

#include "engine/solver/incidence.h"
#include "engine/solver/matching.h"

struct StructuralPart {
    std::vector<int> rules;     // ascending
    std::vector<int> unknowns;  // ascending
};

struct StructuralDiagnosis {
    std::vector<StructuralPart> over;   // more rules than unknowns
    std::vector<StructuralPart> under;  // more unknowns than rules
    std::vector<char> wellDetermined;   // per rule: 1 when in neither part
    bool ill_posed() const { return !over.empty() || !under.empty(); }
};

StructuralDiagnosis diagnose_structure(const Incidence& incidence, const Matching& matching);

// "Rules 4, 7 and 9 determine x and y three times: one of them is redundant
// or contradicts the others." `rules` are rule numbers as users count them.
std::string over_determined_line(const std::vector<int>& rules, const std::vector<std::string>& names);

// "Rule 3 holds a and b, one unknown more than it can determine: give one of
// a, b a value." With `batch`, the option that gives a value follows.
std::string under_determined_line(const std::vector<int>& rules, const std::vector<std::string>& names, bool batch);

// "x", "x and y", "x, y and z".
std::string listed(const std::vector<std::string>& items);
