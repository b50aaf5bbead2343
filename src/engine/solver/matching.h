// A maximum matching of rules to unknowns (Hopcroft and Karp).
//
// Each matched rule is the one that determines its matched unknown. Rules
// left unmatched over-determine the system; unknowns left unmatched are what
// nothing determines. The search grows the matching by many shortest
// augmenting paths per phase, so a system of 100,000 equations is matched
// in a few phases rather than one path at a time. Every walk keeps its own
// stack: nothing recurses.
#pragma once

#include <vector>

#include "engine/solver/incidence.h"

struct Matching {
    std::vector<int> unknownOf;  // per rule: its matched unknown, or -1
    std::vector<int> ruleOf;     // per unknown: its matched rule, or -1
    int size = 0;                // matched pairs
};

// A maximum matching of the incidence's rules to its unknowns. Among equal
// choices the lower-numbered unknown is taken first, so the result depends
// only on the incidence.
Matching maximum_matching(const Incidence& incidence);
