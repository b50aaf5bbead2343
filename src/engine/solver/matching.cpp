// Hopcroft and Karp's matching: breadth-first layers from the free rules,
// then depth-first augmenting paths along the layers, until no path is left.
#include "engine/solver/matching.h"

#include <limits>

namespace {

constexpr int UNREACHED = std::numeric_limits<int>::max();

struct Search {
    const Incidence& g;
    Matching& m;
    std::vector<int> layer;  // per rule: its distance from a free rule
    std::vector<int> next;   // per rule: the next of its unknowns to try
    std::vector<int> stack;

    int first(int r) const { return g.start[static_cast<size_t>(r)]; }
    int end(int r) const { return g.start[static_cast<size_t>(r) + 1]; }

    // Lays the rules out by distance from the free rules; true when some
    // free unknown is reachable.
    bool layers() {
        std::vector<int> queue;
        queue.reserve(static_cast<size_t>(g.rules));
        for (int r = 0; r < g.rules; ++r) {
            layer[static_cast<size_t>(r)] = m.unknownOf[static_cast<size_t>(r)] < 0 ? 0 : UNREACHED;
            if (layer[static_cast<size_t>(r)] == 0) queue.push_back(r);
        }
        bool found = false;
        for (size_t head = 0; head < queue.size(); ++head) {
            int r = queue[head];
            for (int k = first(r); k < end(r); ++k) {
                int owner = m.ruleOf[static_cast<size_t>(g.unknown[static_cast<size_t>(k)])];
                if (owner < 0) {
                    found = true;
                } else if (layer[static_cast<size_t>(owner)] == UNREACHED) {
                    layer[static_cast<size_t>(owner)] = layer[static_cast<size_t>(r)] + 1;
                    queue.push_back(owner);
                }
            }
        }
        return found;
    }

    void flip(int r, int u) {
        m.unknownOf[static_cast<size_t>(r)] = u;
        m.ruleOf[static_cast<size_t>(u)] = r;
    }

    // One augmenting path from the free rule `root` along the layers.
    bool augment(int root) {
        stack.clear();
        stack.push_back(root);
        while (!stack.empty()) {
            int r = stack.back();
            int& k = next[static_cast<size_t>(r)];
            if (k == end(r)) {  // a dead end: never tried again in this phase
                layer[static_cast<size_t>(r)] = UNREACHED;
                stack.pop_back();
                continue;
            }
            int u = g.unknown[static_cast<size_t>(k++)];
            int owner = m.ruleOf[static_cast<size_t>(u)];
            if (owner < 0) {
                // The path ends at a free unknown: flip it, from the end back.
                for (size_t i = stack.size(); i-- > 0;) {
                    int ri = stack[i];
                    int ui = g.unknown[static_cast<size_t>(next[static_cast<size_t>(ri)] - 1)];
                    flip(ri, ui);
                }
                return true;
            }
            if (layer[static_cast<size_t>(owner)] == layer[static_cast<size_t>(r)] + 1) stack.push_back(owner);
        }
        return false;
    }
};

// A cheap start: every rule takes its first free unknown.
void greedy(const Incidence& g, Matching& m) {
    for (int r = 0; r < g.rules; ++r)
        for (int k = g.start[static_cast<size_t>(r)]; k < g.start[static_cast<size_t>(r) + 1]; ++k) {
            int u = g.unknown[static_cast<size_t>(k)];
            if (m.ruleOf[static_cast<size_t>(u)] < 0) {
                m.ruleOf[static_cast<size_t>(u)] = r;
                m.unknownOf[static_cast<size_t>(r)] = u;
                break;
            }
        }
}

}  // namespace

Matching maximum_matching(const Incidence& g) {
    Matching m;
    m.unknownOf.assign(static_cast<size_t>(g.rules), -1);
    m.ruleOf.assign(static_cast<size_t>(g.unknowns), -1);
    greedy(g, m);
    Search s{g, m, std::vector<int>(static_cast<size_t>(g.rules)), std::vector<int>(static_cast<size_t>(g.rules)), {}};
    while (s.layers()) {
        for (int r = 0; r < g.rules; ++r) s.next[static_cast<size_t>(r)] = s.first(r);
        bool grew = false;
        for (int r = 0; r < g.rules; ++r)
            if (m.unknownOf[static_cast<size_t>(r)] < 0 && s.augment(r)) grew = true;
        if (!grew) break;
    }
    for (int r = 0; r < g.rules; ++r)
        if (m.unknownOf[static_cast<size_t>(r)] >= 0) ++m.size;
    return m;
}
