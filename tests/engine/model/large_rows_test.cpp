// Sheets past 32 rows: the limits with large models off and on, rows that
// grow into a block of their own, the row commands' store operations at row
// 9,000, finding an object's row in a large sheet, and growth that finds no
// memory leaving the sheet as it was.
#include <random>
#include <vector>

#include "engine/rules/engine_fixture.h"

namespace {

class LargeRows : public EngineTest {
protected:
    void TearDown() override {
        large_models = 0;
        EngineTest::TearDown();
    }

    // Distinct non-null objects for the rows (never dereferenced).
    static void* object(int i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(16 * (i + 1))); }

    // The sheet's slots 0..last as a vector.
    static std::vector<void*> rows_of(Sheet* sheet) {
        std::vector<void*> rows;
        int last = sheet_recount(sheet);
        for (int i = 0; i <= last; ++i) rows.push_back(sheet_get_row(sheet, i));
        return rows;
    }

    // The lowest index holding the object, found by looking at every row.
    static int scanned_index(Sheet* sheet, void* wanted) {
        std::vector<void*> rows = rows_of(sheet);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == wanted) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(LargeRows, LimitsFollowTheSetting) {
    struct Case {
        int large;
        Sheet* sheet;
        int limit;
    } cases[] = {{0, rule_sheet, 16},          {0, variable_sheet, 32},      {0, unit_sheet, 32},
                 {1, rule_sheet, LARGE_ROW_LIMIT}, {1, variable_sheet, LARGE_ROW_LIMIT}, {1, unit_sheet, LARGE_ROW_LIMIT}};
    for (const Case& c : cases) {
        large_models = static_cast<int16_t>(c.large);
        EXPECT_EQ(row_limit(c.sheet), c.limit) << c.large << " " << c.sheet->letter;
        EXPECT_EQ(sheet_set_row(c.sheet, object(0), c.limit - 1), c.large ? 1 : 1);
        EXPECT_EQ(sheet_set_row(c.sheet, object(1), c.limit), 0);
        sheet_clear_rows(c.sheet);
    }
}

TEST_F(LargeRows, ASmallSheetKeepsItsRowsInsideItsRecord) {
    // The record costs the arena what a 32-slot array always did.
    EXPECT_LE(sizeof(RowArray), 272u);
    EXPECT_EQ(variable_sheet->rows->slots, variable_sheet->rows->inlineSlots);
    for (int i = 0; i < ROW_SLOTS; ++i) ASSERT_EQ(sheet_set_row(variable_sheet, object(i), i), 1);
    EXPECT_EQ(variable_sheet->rows->slots, variable_sheet->rows->inlineSlots);
}

TEST_F(LargeRows, RowsGrowAndTheRowCommandsWorkAtRow9000) {
    large_models = 1;
    const int n = 10000;
    for (int i = 0; i < n; ++i) ASSERT_EQ(sheet_set_row(rule_sheet, object(i), i), 1) << i;
    EXPECT_EQ(sheet_recount(rule_sheet), n - 1);
    EXPECT_GE(rule_sheet->rows->capacity, n);
    std::vector<void*> model = rows_of(rule_sheet);

    // Insert three blank rows at 9,000, then take them out again.
    ASSERT_EQ(sheet_insert_rows(rule_sheet, nullptr, 9000, 3), 1);
    model.insert(model.begin() + 9000, 3, nullptr);
    EXPECT_EQ(rows_of(rule_sheet), model);
    EXPECT_EQ(sheet_remove_rows(rule_sheet, 9000, 3), nullptr);
    model.erase(model.begin() + 9000, model.begin() + 9003);
    EXPECT_EQ(rows_of(rule_sheet), model);

    // Move row 9,500 to 9,000 as the move command does, one row at a time.
    void* moved = sheet_remove_rows(rule_sheet, 9500, 1);
    ASSERT_EQ(sheet_insert_rows(rule_sheet, moved, 9000, 1), 1);
    model.erase(model.begin() + 9500);
    model.insert(model.begin() + 9000, moved);
    EXPECT_EQ(rows_of(rule_sheet), model);
    EXPECT_EQ(sheet_index_of(rule_sheet, moved), 9000);
}

TEST_F(LargeRows, FindingAnObjectsRowAgreesWithLookingAtEveryRow) {
    large_models = 1;
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 200; ++i) sheet_set_row(variable_sheet, object(i), i);
    for (int step = 0; step < 3000; ++step) {
        int last = sheet_recount(variable_sheet);
        switch (pick(5)) {
        case 0: sheet_set_row(variable_sheet, object(pick(300)), pick(last + 2)); break;  // duplicates too
        case 1: sheet_set_row(variable_sheet, nullptr, pick(last + 1)); break;
        case 2: sheet_insert_rows(variable_sheet, object(pick(300)), pick(last + 1), 1 + pick(3)); break;
        case 3: sheet_remove_rows(variable_sheet, pick(last + 1), 1 + pick(3)); break;
        default: break;
        }
        void* wanted = object(pick(300));
        ASSERT_EQ(sheet_index_of(variable_sheet, wanted), scanned_index(variable_sheet, wanted)) << "step " << step;
    }
}

TEST_F(LargeRows, GrowthWithoutMemoryLeavesTheSheetAsItWas) {
    large_models = 1;
    for (int i = 0; i < ROW_SLOTS; ++i) ASSERT_EQ(sheet_set_row(unit_sheet, object(i), i), 1);
    std::vector<void*> before = rows_of(unit_sheet);
    void** slots = unit_sheet->rows->slots;

    heap_fail_after(0);
    EXPECT_EQ(sheet_set_row(unit_sheet, object(99), 40), 0);
    EXPECT_EQ(sheet_insert_rows(unit_sheet, object(99), 3, 2), 0);
    EXPECT_EQ(sheet_reserve_rows(unit_sheet, 100), 0);
    heap_fail_after(-1);
    EXPECT_EQ(rows_of(unit_sheet), before);
    EXPECT_EQ(unit_sheet->rows->slots, slots);
    EXPECT_EQ(unit_sheet->rows->capacity, ROW_SLOTS);

    // With memory the same store works, and clearing a slot never held needs none.
    EXPECT_EQ(sheet_set_row(unit_sheet, object(99), 40), 1);
    EXPECT_EQ(sheet_get_row(unit_sheet, 40), object(99));
    heap_fail_after(0);
    EXPECT_EQ(sheet_set_row(unit_sheet, nullptr, 5000), 1);
    heap_fail_after(-1);
}

TEST_F(LargeRows, ListingVariablesPastThirtyTwoNeedsTheSetting) {
    for (int large : {0, 1}) {
        SetUp();
        large_models = static_cast<int16_t>(large);
        for (int i = 0; i < 40; ++i) listed(("x" + std::to_string(i)).c_str());
        EXPECT_EQ(sheet_recount(variable_sheet), large ? 39 : 31) << large;
        large_models = 0;
    }
}

}  // namespace
