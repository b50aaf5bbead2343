// The blocks of a matched system, in the order they can be solved (Tarjan).
//
// With each rule matched to the unknown it determines, rule r needs rule s
// when r holds the unknown that s determines. The strongly connected
// components of that graph are the blocks: the rules of one block can only
// be solved together, and every block needs only blocks before it. Tarjan's
// search finishes a component only after every component it needs, so it
// hands them out in solve order. The search keeps its own stack, so a chain
// of 100,000 rules does not recurse 100,000 deep.
#pragma once

#include <vector>

#include "engine/solver/incidence.h"
#include "engine/solver/matching.h"

struct BlockOrder {
    std::vector<int> start{0};  // blocks + 1 offsets into `rule`
    std::vector<int> rule;      // the rules of each block, block after block
    int blocks() const { return static_cast<int>(start.size()) - 1; }
};

// The blocks of the rules for which `take[r]` is set (all when `take` is
// empty); each must be matched, and the unknowns they hold that are matched
// to a rule left out count as known. A block's unknowns are the matched
// unknowns of its rules.
BlockOrder block_order(const Incidence& incidence, const Matching& matching, const std::vector<char>& take = {});
