// Large name and variable tables (with large models off or on): lookups among
// thousands of names and variables go through an index that grows with the
// table; an entry keeps its identity across the growth, trailing blanks do
// not make a name new there (names read from rules and fields never have
// them), and resetting forgets the index with the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/model/model_limits.h"
#include "engine/system/memory.h"

namespace {

class NamesIndex : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        large_models = static_cast<int16_t>(GetParam());
    }
    void TearDown() override {
        large_models = 0;
        names_reset();
        variables_reset();
        heap_reset();
    }
    static std::string name(int i) { return "x" + std::to_string(i); }
};

TEST_P(NamesIndex, NamesKeepTheirIdentityAsTheTableGrows) {
    const int n = GetParam() ? 5000 : 600;
    std::vector<NameEntry*> entries;
    for (int i = 0; i < n; ++i) entries.push_back(intern_name_string(name(i).c_str()));
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(entries[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(intern_name_string(name(i).c_str()), entries[static_cast<size_t>(i)]) << i;
        if (GetParam()) {
            EXPECT_EQ(intern_name_string((name(i) + "  ").c_str()), entries[static_cast<size_t>(i)]) << i;
        }
    }
    // Every entry is in exactly one bucket chain, as it always was.
    int chained = 0;
    for (NameEntry* head : name_table.buckets)
        for (NameEntry* e = head; e; e = e->next) ++chained;
    EXPECT_EQ(chained, n);
}

TEST_P(NamesIndex, VariablesAreFoundByTheirName) {
    const int n = GetParam() ? 5000 : 600;
    std::vector<Variable*> made;
    for (int i = 0; i < n; ++i) {
        TextBuffer* b = text_create(16);
        text_set(b, name(i).c_str());
        made.push_back(variable_lookup(b));
        EXPECT_EQ(variable_lookup(b), made.back());  // found, not made again
        text_free(b);
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(variable_find(intern_name_string(name(i).c_str())), made[static_cast<size_t>(i)]);
    EXPECT_EQ(variable_find(intern_name_string("never")), nullptr);
    int counted = 0;
    for_each_variable([&](Variable*) { ++counted; });
    EXPECT_EQ(counted, n);
}

TEST_P(NamesIndex, ResetForgetsTheIndexWithTheNames) {
    for (int i = 0; i < 1000; ++i) intern_name_string(name(i).c_str());
    heap_reset();
    names_reset();
    NameEntry* fresh = intern_name_string("x5");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(intern_name_string("x5"), fresh);
    for (int i = 0; i < 1000; ++i) ASSERT_NE(intern_name_string(name(i).c_str()), nullptr);
    EXPECT_EQ(intern_name_string("x5"), fresh);
}

INSTANTIATE_TEST_SUITE_P(LargeModels, NamesIndex, ::testing::Values(0, 1));

}  // namespace
