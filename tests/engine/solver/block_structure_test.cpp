// The structure of a system on hand-made incidences: matching, the blocks in
// solve order, and the over- and under-determined parts with their wording.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/solver/block_order.h"
#include "engine/solver/incidence.h"
#include "engine/solver/matching.h"
#include "engine/solver/structure_diagnosis.h"

namespace {

Incidence make(int unknowns, const std::vector<std::vector<int>>& rules) {
    Incidence g;
    g.unknowns = unknowns;
    for (const auto& r : rules) incidence_add_rule(g, r);
    return g;
}

// The blocks as sorted rule lists, in solve order.
std::vector<std::vector<int>> blocks_of(const BlockOrder& order) {
    std::vector<std::vector<int>> out;
    for (int b = 0; b < order.blocks(); ++b) {
        std::vector<int> rules(order.rule.begin() + order.start[static_cast<size_t>(b)],
                               order.rule.begin() + order.start[static_cast<size_t>(b) + 1]);
        std::sort(rules.begin(), rules.end());
        out.push_back(rules);
    }
    return out;
}

// True when every block needs only unknowns matched to its own or earlier blocks.
bool in_solve_order(const Incidence& g, const Matching& m, const BlockOrder& order) {
    std::vector<int> blockOf(static_cast<size_t>(g.rules), -1);
    for (int b = 0; b < order.blocks(); ++b)
        for (int k = order.start[static_cast<size_t>(b)]; k < order.start[static_cast<size_t>(b) + 1]; ++k)
            blockOf[static_cast<size_t>(order.rule[static_cast<size_t>(k)])] = b;
    for (int r = 0; r < g.rules; ++r)
        for (int k = g.start[static_cast<size_t>(r)]; k < g.start[static_cast<size_t>(r) + 1]; ++k) {
            int s = m.ruleOf[static_cast<size_t>(g.unknown[static_cast<size_t>(k)])];
            if (s >= 0 && blockOf[static_cast<size_t>(s)] > blockOf[static_cast<size_t>(r)]) return false;
        }
    return true;
}

struct Case {
    const char* name;
    int unknowns;
    std::vector<std::vector<int>> rules;
    int matched;
    std::vector<std::vector<int>> blocks;  // rule sets in solve order
};

const Case kCases[] = {
    // x2 = f(x1), x1 = c, x3 = g(x2): written backwards, solved forwards.
    {"chain", 3, {{1, 2}, {0, 1}, {0}}, 3, {{2}, {1}, {0}}},
    {"loop", 2, {{0, 1}, {0, 1}}, 2, {{0, 1}}},
    {"two loops joined one way", 4, {{0, 1}, {1, 0}, {1, 2, 3}, {2, 3}}, 4, {{0, 1}, {2, 3}}},
};

TEST(BlockStructure, MatchesAndOrdersHandMadeSystems) {
    for (const Case& c : kCases) {
        Incidence g = make(c.unknowns, c.rules);
        Matching m = maximum_matching(g);
        EXPECT_EQ(m.size, c.matched) << c.name;
        BlockOrder order = block_order(g, m);
        EXPECT_EQ(blocks_of(order), c.blocks) << c.name;
        EXPECT_TRUE(in_solve_order(g, m, order)) << c.name;
    }
}

TEST(BlockStructure, NestedLoopsFormOneBlockEachInOrder) {
    // x0 explicit; {x1, x2} a loop needing x0; {x3, x4, x5} a loop needing x2.
    Incidence g = make(6, {{3, 4, 5}, {0, 1, 2}, {4, 5}, {0}, {1, 2}, {2, 3, 5}});
    Matching m = maximum_matching(g);
    ASSERT_EQ(m.size, 6);
    BlockOrder order = block_order(g, m);
    EXPECT_EQ(blocks_of(order), (std::vector<std::vector<int>>{{3}, {1, 4}, {0, 2, 5}}));
    EXPECT_TRUE(in_solve_order(g, m, order));
}

TEST(BlockStructure, HopcroftKarpFindsTheMaximumWhereGreedyStopsShort) {
    // Greedy gives rule 0 unknown 0 and leaves rule 1 with nothing; the
    // augmenting path moves rule 0 to unknown 1.
    Incidence g = make(2, {{0, 1}, {0}});
    Matching m = maximum_matching(g);
    EXPECT_EQ(m.size, 2);
    EXPECT_EQ(m.unknownOf[0], 1);
    EXPECT_EQ(m.unknownOf[1], 0);
}

TEST(BlockStructure, ALongChainNeedsNoRecursion) {
    const int n = 200000;
    Incidence g;
    g.unknowns = n;
    incidence_add_rule(g, {0});
    for (int i = 1; i < n; ++i) incidence_add_rule(g, {i, i - 1});
    Matching m = maximum_matching(g);
    ASSERT_EQ(m.size, n);
    BlockOrder order = block_order(g, m);
    ASSERT_EQ(order.blocks(), n);
    EXPECT_EQ(order.rule.front(), 0);
    EXPECT_EQ(order.rule.back(), n - 1);
    // One loop of n: a single block.
    Incidence loop;
    loop.unknowns = n;
    for (int i = 0; i < n; ++i) incidence_add_rule(loop, {i, (i + 1) % n});
    EXPECT_EQ(block_order(loop, maximum_matching(loop)).blocks(), 1);
}

TEST(BlockStructure, OverDeterminedRulesAreOnePart) {
    // Rules 0, 1, 2 hold only x and y; rule 3 determines z from x.
    Incidence g = make(3, {{0, 1}, {0}, {0, 1}, {0, 2}});
    Matching m = maximum_matching(g);
    StructuralDiagnosis d = diagnose_structure(g, m);
    ASSERT_EQ(d.over.size(), 1u);
    EXPECT_EQ(d.over[0].rules, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(d.over[0].unknowns, (std::vector<int>{0, 1}));
    EXPECT_TRUE(d.under.empty());
    EXPECT_EQ(d.wellDetermined, (std::vector<char>{0, 0, 0, 1}));
    EXPECT_TRUE(d.ill_posed());
}

TEST(BlockStructure, UnderDeterminedUnknownsAreOnePart) {
    // Rule 0 holds a and b; rule 1 determines c alone.
    Incidence g = make(3, {{0, 1}, {2}});
    StructuralDiagnosis d = diagnose_structure(g, maximum_matching(g));
    ASSERT_EQ(d.under.size(), 1u);
    EXPECT_EQ(d.under[0].rules, (std::vector<int>{0}));
    EXPECT_EQ(d.under[0].unknowns, (std::vector<int>{0, 1}));
    EXPECT_TRUE(d.over.empty());
    EXPECT_EQ(d.wellDetermined, (std::vector<char>{0, 1}));
}

TEST(BlockStructure, StructurallySingularBlockIsBothOverAndUnder) {
    // Three rules over four unknowns where rules 0 and 1 both hold only x:
    // x is determined twice and one of y, z by nothing.
    Incidence g = make(3, {{0}, {0}, {1, 2}});
    StructuralDiagnosis d = diagnose_structure(g, maximum_matching(g));
    ASSERT_EQ(d.over.size(), 1u);
    ASSERT_EQ(d.under.size(), 1u);
    EXPECT_EQ(d.over[0].rules, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.under[0].unknowns, (std::vector<int>{1, 2}));
    // Two separate over-determined pieces stay two messages.
    Incidence two = make(2, {{0}, {0}, {1}, {1}});
    EXPECT_EQ(diagnose_structure(two, maximum_matching(two)).over.size(), 2u);
}

TEST(BlockStructure, WordsTheParts) {
    EXPECT_EQ(over_determined_line({4, 7, 9}, {"x", "y"}),
              "Rules 4, 7 and 9 determine x and y three times: one of them is redundant or contradicts the others.");
    EXPECT_EQ(over_determined_line({1, 2}, {"x"}),
              "Rules 1 and 2 determine x twice: one of them is redundant or contradicts the others.");
    EXPECT_EQ(over_determined_line({1, 2, 3}, {"x"}),
              "Rules 1, 2 and 3 determine x three times: two of them are redundant or contradict the others.");
    // Ten and more in figures.
    EXPECT_EQ(over_determined_line({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {"x"}),
              "Rules 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10 determine x 10 times: nine of them are redundant or "
              "contradict the others.");
    EXPECT_EQ(under_determined_line({3}, {"a", "b"}, false),
              "Rule 3 holds a and b, one unknown more than it can determine: give one of a, b a value.");
    EXPECT_EQ(under_determined_line({3}, {"a", "b", "c"}, true),
              "Rule 3 holds a, b and c, two unknowns more than it can determine: give two of a, b, c values "
              "(--set NAME=VALUE).");
}

}  // namespace
