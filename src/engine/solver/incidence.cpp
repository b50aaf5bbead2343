// Building and turning round the incidence of rules and unknowns.
#include "engine/solver/incidence.h"

void incidence_add_rule(Incidence& incidence, const std::vector<int>& unknowns) {
    incidence.unknown.insert(incidence.unknown.end(), unknowns.begin(), unknowns.end());
    // Each rule's end offset is the new length of `unknown`, so `start` keeps rules + 1 offsets
    // and the next rule begins where this one ends.
    incidence.start.push_back(static_cast<int>(incidence.unknown.size()));
    ++incidence.rules;
}

Incidence incidence_transposed(const Incidence& incidence) {
    Incidence t;
    t.rules = incidence.unknowns;
    t.unknowns = incidence.rules;
    // Counts sit one slot up so the running sum below gives each unknown's first slot: unknowns 0,
    // 2, 2 of three give start 0, 1, 1, 3.
    std::vector<int> count(static_cast<size_t>(t.rules) + 1, 0);
    for (int u : incidence.unknown) ++count[static_cast<size_t>(u) + 1];
    t.start.assign(count.size(), 0);
    for (size_t i = 1; i < count.size(); ++i) t.start[i] = t.start[i - 1] + count[i];
    t.unknown.assign(incidence.unknown.size(), 0);
    // Each unknown's next free slot; rules are visited in order, so each unknown lists its rules
    // ascending.
    std::vector<int> fill(t.start.begin(), t.start.end() - 1);
    for (int r = 0; r < incidence.rules; ++r)
        for (int k = incidence.start[static_cast<size_t>(r)]; k < incidence.start[static_cast<size_t>(r) + 1]; ++k)
            t.unknown[static_cast<size_t>(fill[static_cast<size_t>(incidence.unknown[static_cast<size_t>(k)])]++)] = r;
    return t;
}
