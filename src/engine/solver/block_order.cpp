// Tarjan's strongly connected components over the rules, without recursion.
#include "engine/solver/block_order.h"

namespace {

// Finds the strongly connected components of the need graph by an explicit depth-first search.
// `path` holds the rules being explored, and `next[r]` is the incidence entry each one resumes
// from. `stack` holds the rules not yet placed in a component. When `low` equals `index`, `close`
// pops one whole component into `order` and appends its end offset. Components come out in the
// order they finish, so every root searched shares one `counter` and one `order`.
struct Tarjan {
    const Incidence& g;
    const Matching& m;
    const std::vector<char>& take;
    std::vector<int> index, low, next;
    std::vector<char> onStack;
    std::vector<int> stack, path;
    int counter = 0;
    BlockOrder order;

    bool taken(int r) const { return take.empty() || take[static_cast<size_t>(r)]; }

    // The rule that rule r needs through its k-th incidence entry, or -1.
    int needed(int r, int k) const {
        int u = g.unknown[static_cast<size_t>(k)];
        int s = m.ruleOf[static_cast<size_t>(u)];
        // Unknowns with no matched rule, the rule's own unknown, and unknowns matched to a rule
        // left out give no edge, so they count as known.
        return s >= 0 && s != r && taken(s) ? s : -1;
    }

    void open(int r) {
        index[static_cast<size_t>(r)] = low[static_cast<size_t>(r)] = counter++;
        next[static_cast<size_t>(r)] = g.start[static_cast<size_t>(r)];
        stack.push_back(r);
        onStack[static_cast<size_t>(r)] = 1;
        path.push_back(r);
    }

    void close(int r) {
        if (low[static_cast<size_t>(r)] == index[static_cast<size_t>(r)]) {
            int s;
            do {
                s = stack.back();
                stack.pop_back();
                onStack[static_cast<size_t>(s)] = 0;
                order.rule.push_back(s);
            } while (s != r);
            order.start.push_back(static_cast<int>(order.rule.size()));
        }
    }

    void search(int root) {
        open(root);
        while (!path.empty()) {
            int r = path.back();
            // A reference, so incrementing it resumes this rule at the next entry once a child
            // search returns.
            int& k = next[static_cast<size_t>(r)];
            if (k < g.start[static_cast<size_t>(r) + 1]) {
                int s = needed(r, k++);
                if (s < 0) continue;
                if (index[static_cast<size_t>(s)] < 0) {
                    open(s);
                } else if (onStack[static_cast<size_t>(s)] && index[static_cast<size_t>(s)] < low[static_cast<size_t>(r)]) {
                    low[static_cast<size_t>(r)] = index[static_cast<size_t>(s)];
                }
                continue;
            }
            path.pop_back();
            close(r);
            if (!path.empty()) {
                int parent = path.back();
                // Once a child finishes, its `low` passes to the rule that reached it.
                if (low[static_cast<size_t>(r)] < low[static_cast<size_t>(parent)])
                    low[static_cast<size_t>(parent)] = low[static_cast<size_t>(r)];
            }
        }
    }
};

}  // namespace

BlockOrder block_order(const Incidence& g, const Matching& m, const std::vector<char>& take) {
    auto n = static_cast<size_t>(g.rules);
    Tarjan t{g, m, take, std::vector<int>(n, -1), std::vector<int>(n, 0), std::vector<int>(n, 0),
             std::vector<char>(n, 0), {}, {}, 0, {}};
    for (int r = 0; r < g.rules; ++r)
        if (t.taken(r) && m.unknownOf[static_cast<size_t>(r)] >= 0 && t.index[static_cast<size_t>(r)] < 0) t.search(r);
    return t.order;
}
