// The sheet model: the sheet list, row stores, the row objects' life cycle,
// listing variables and the fields under the cursor.
#include <vector>

#include "screen/shell/status_line.h"
#include "screen/windows/sheet_fixture.h"

namespace {

// Fixture for the sheet model tests.
class SheetModel : public SheetFixture {
protected:
    // Fills slots 0..last of a sheet with distinct unit rows.
    std::vector<void*> fill(Sheet* sheet, int last) {
        std::vector<void*> rows;
        for (int i = 0; i <= last; ++i) {
            // Rows come from the sheet's own class, so each one has that sheet's defaults and is a
            // distinct object.
            void* row = sheet->sheetClass->createRow();
            EXPECT_EQ(sheet_set_row(sheet, row, i), 1);
            rows.push_back(row);
        }
        return rows;
    }
};

// Letters match in either case, and any other letter, including 0, finds no sheet.
TEST_F(SheetModel, FindsSheetsByLetterInEitherCase) {
    struct Case {
        int letter;
        Sheet* expected;
    } cases[] = {{'V', variable_sheet}, {'v', variable_sheet}, {'R', rule_sheet}, {'r', rule_sheet},
                 {'U', unit_sheet},     {'u', unit_sheet},     {'x', nullptr},     {0, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(find_sheet(c.letter), c.expected) << static_cast<char>(c.letter);
}

// The main sheets start empty, which last shows as -1, and each one is its own subject.
TEST_F(SheetModel, SheetListHoldsUnitRuleVariableInThatOrder) {
    ASSERT_EQ(sheet_list, unit_sheet);
    ASSERT_EQ(unit_sheet->next, rule_sheet);
    ASSERT_EQ(rule_sheet->next, variable_sheet);
    EXPECT_EQ(variable_sheet->next, nullptr);
    for (Sheet* s : {variable_sheet, rule_sheet, unit_sheet}) {
        EXPECT_EQ(s->subject, s);
        EXPECT_EQ(s->rows->last, -1);
    }
}

// The rule sheet holds only slots 0..15: a store at 16 returns 0 and leaves both last and the slot
// untouched. Unit sheets accept 0..31 and refuse 32 and -1.
TEST_F(SheetModel, RuleSheetRefusesRowSixteen) {
    void* rule = rule_sheet->sheetClass->createRow();
    EXPECT_EQ(sheet_set_row(rule_sheet, rule, 16), 0);
    EXPECT_EQ(rule_sheet->rows->last, -1);
    EXPECT_EQ(rule_sheet->rows->slots[16], nullptr);
    EXPECT_EQ(sheet_set_row(rule_sheet, rule, 15), 1);
    EXPECT_EQ(rule_sheet->rows->last, 15);
    EXPECT_EQ(sheet_get_row(rule_sheet, 15), rule);
    // Other sheets take all 32 slots and nothing beyond.
    void* unit = unit_sheet->sheetClass->createRow();
    EXPECT_EQ(sheet_set_row(unit_sheet, unit, 31), 1);
    EXPECT_EQ(sheet_set_row(unit_sheet, unit, 32), 0);
    EXPECT_EQ(sheet_set_row(unit_sheet, unit, -1), 0);
}

TEST_F(SheetModel, InsertingABlankRowAtTheTopShiftsEveryRowDown) {
    // Filling 0..30 leaves room for exactly one more, so the shift of rows 0..30 into 1..31 fits
    // within 32 slots.
    std::vector<void*> rows = fill(unit_sheet, 30);
    sheet_insert_rows(unit_sheet, nullptr, 0, 1);
    EXPECT_EQ(unit_sheet->rows->slots[0], nullptr);
    for (int i = 0; i <= 30; ++i) EXPECT_EQ(unit_sheet->rows->slots[i + 1], rows[i]) << i;
    EXPECT_EQ(sheet_recount(unit_sheet), 31);
}

// The object goes in at index 1 and the remaining two of the three inserted rows stay blank, so
// rows 1..3 move to 4..6 and last goes from 3 to 6.
TEST_F(SheetModel, InsertingAnObjectOpensBlankRowsAfterIt) {
    std::vector<void*> rows = fill(unit_sheet, 3);
    void* added = unit_sheet->sheetClass->createRow();
    sheet_insert_rows(unit_sheet, added, 1, 3);
    void* expected[] = {rows[0], added, nullptr, nullptr, rows[1], rows[2], rows[3]};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(unit_sheet->rows->slots[i], expected[i]) << i;
    EXPECT_EQ(unit_sheet->rows->last, 6);
    // Inserting past the last row only stores the object.
    sheet_insert_rows(unit_sheet, added, 10, 2);
    EXPECT_EQ(unit_sheet->rows->slots[10], added);
    EXPECT_EQ(unit_sheet->rows->last, 10);
}

// The return value is the first row removed. Rows 5..9 close up into 2..6, the freed tail is
// cleared, and last drops from 9 to 6.
TEST_F(SheetModel, RemovingRowsClosesTheGap) {
    std::vector<void*> rows = fill(unit_sheet, 9);
    EXPECT_EQ(sheet_remove_rows(unit_sheet, 2, 3), rows[2]);
    void* expected[] = {rows[0], rows[1], rows[5], rows[6], rows[7], rows[8], rows[9], nullptr, nullptr, nullptr};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(unit_sheet->rows->slots[i], expected[i]) << i;
    EXPECT_EQ(unit_sheet->rows->last, 6);
}

// When the range runs past last, last becomes start-1 = 4. Removing from beyond last returns null
// and changes nothing.
TEST_F(SheetModel, RemovingPastTheLastRowLowersLastToTheIndexBefore) {
    std::vector<void*> rows = fill(unit_sheet, 6);
    EXPECT_EQ(sheet_remove_rows(unit_sheet, 5, 3), rows[5]);
    EXPECT_EQ(unit_sheet->rows->last, 4);
    EXPECT_EQ(unit_sheet->rows->slots[5], nullptr);
    EXPECT_EQ(unit_sheet->rows->slots[6], nullptr);
    EXPECT_EQ(unit_sheet->rows->slots[4], rows[4]);
    // Above the last row nothing changes.
    EXPECT_EQ(sheet_remove_rows(unit_sheet, 9, 1), nullptr);
    EXPECT_EQ(unit_sheet->rows->last, 4);
}

// Storing null does not lower last, which stays 0; recount scans down to the highest filled slot.
// After clearing slots 4 and 3 of 0..4 it gives 2, and the cleared object is no longer found.
TEST_F(SheetModel, RecountLowersAStaleLast) {
    void* row = unit_sheet->sheetClass->createRow();
    sheet_set_row(unit_sheet, row, 0);
    sheet_set_row(unit_sheet, nullptr, 0);
    EXPECT_EQ(unit_sheet->rows->last, 0);
    EXPECT_EQ(sheet_recount(unit_sheet), -1);
    std::vector<void*> rows = fill(unit_sheet, 4);
    sheet_set_row(unit_sheet, nullptr, 4);
    sheet_set_row(unit_sheet, nullptr, 3);
    EXPECT_EQ(sheet_recount(unit_sheet), 2);
    EXPECT_EQ(sheet_index_of(unit_sheet, rows[2]), 2);
    EXPECT_EQ(sheet_index_of(unit_sheet, rows[4]), -1);
    sheet_clear_rows(unit_sheet);
    EXPECT_EQ(unit_sheet->rows->last, -1);
    EXPECT_EQ(sheet_get_row(unit_sheet, 0), nullptr);
}

// A sheet without a row store (rows null) behaves as empty for every row operation: stores fail,
// lookups give null or -1, and inserts are ignored.
TEST_F(SheetModel, SheetWithoutRowsBehavesAsEmpty) {
    Sheet* sub = make_sheet(subsheet_class, nullptr, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sheet_recount(sub), -1);
    EXPECT_EQ(sheet_get_row(sub, 0), nullptr);
    EXPECT_EQ(sheet_set_row(sub, sub, 0), 0);
    EXPECT_EQ(sheet_remove_rows(sub, 0, 1), nullptr);
    sheet_insert_rows(sub, sub, 0, 1);
    EXPECT_EQ(sheet_index_of(sub, sub), -1);
}

// Freeing a named variable keeps the record in the name table, resets its value to unknown, drops
// its units, first guess and comment, and sets solve_pending.
TEST_F(SheetModel, FreeingANamedVariableKeepsItInTheTableCleared) {
    Variable* x = named("x", 4, VALUE_INPUT);
    x->displayUnit = intern_name_string("cm");
    x->calculationUnit = intern_name_string("m");
    x->firstGuess = alloc_record<double>();
    x->comment = text_create(10);
    solve_pending = 0;
    variable_sheet->sheetClass->freeRow(x);
    EXPECT_EQ(solve_pending, 1);
    EXPECT_EQ(variable_find(intern_name_string("x")), x);
    EXPECT_EQ(x->value->type, VALUE_UNKNOWN);
    EXPECT_EQ(x->displayUnit, nullptr);
    EXPECT_EQ(x->calculationUnit, nullptr);
    EXPECT_EQ(x->firstGuess, nullptr);
    EXPECT_EQ(x->comment, nullptr);
}

TEST_F(SheetModel, FreeingAnUnnamedVariableGivesItsMemoryBack) {
    // The free block count must return to its starting value once the unnamed variable and its
    // comment are released.
    std::size_t before = heap_free_blocks();
    auto* v = static_cast<Variable*>(variable_sheet->sheetClass->createRow());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name, nullptr);
    EXPECT_EQ(v->value->type, VALUE_UNKNOWN);
    v->comment = text_create(100);
    variable_sheet->sheetClass->freeRow(v);
    EXPECT_EQ(heap_free_blocks(), before);
}

// A new rule starts with status -5 and nothing compiled. A new unit starts with multiplyBy 1,
// addOffset 0, no source and not busy.
TEST_F(SheetModel, NewRowsStartAsTheSheetsDefaults) {
    auto* rule = static_cast<RuleRow*>(rule_sheet->sheetClass->createRow());
    EXPECT_EQ(rule->status, -5);
    EXPECT_EQ(rule->compiled, nullptr);
    auto* unit = static_cast<UnitRow*>(unit_sheet->sheetClass->createRow());
    EXPECT_EQ(unit->multiplyBy, 1.0);
    EXPECT_EQ(unit->addOffset, 0.0);
    EXPECT_EQ(unit->from, nullptr);
    EXPECT_EQ(unit->busy, 0);
}

// With the next allocation made to fail, createRow returns null for each class and keeps nothing
// allocated, since the free block count is unchanged.
TEST_F(SheetModel, CreatingARowWithoutMemoryLeavesNothing) {
    for (SheetClass* c : {&variable_sheet_class, &rule_sheet_class, &unit_sheet_class}) {
        std::size_t before = heap_free_blocks();
        heap_fail_after(0);
        EXPECT_EQ(c->createRow(), nullptr) << c->title;
        heap_fail_after(-1);
        EXPECT_EQ(heap_free_blocks(), before) << c->title;
    }
}

// b lands in slot 3, just after a in slot 2. Repeated calls add no further rows, so last stays 3,
// though the return values shown here are 4 and 3.
TEST_F(SheetModel, ListVariableAppendsOnceAfterTheLastRow) {
    Variable* a = named("a");
    Variable* b = named("b");
    sheet_set_row(variable_sheet, a, 2);
    EXPECT_EQ(list_variable(b, 0), 0);
    EXPECT_EQ(sheet_get_row(variable_sheet, 3), b);
    EXPECT_EQ(list_variable(b, 0), 4);
    EXPECT_EQ(list_variable(a, 1), 3);
    EXPECT_EQ(variable_sheet->rows->last, 3);
}

// Nothing is listed while auto_listing is 0, nor once slot 31, the last slot, is taken.
TEST_F(SheetModel, ListVariableStopsAtTheLastSlotAndWhileListingIsOff) {
    Variable* c = named("c");
    auto_listing = 0;
    EXPECT_EQ(list_variable(c, 0), 0);
    EXPECT_EQ(sheet_index_of(variable_sheet, c), -1);
    auto_listing = 1;
    sheet_set_row(variable_sheet, named("z"), 31);
    EXPECT_EQ(list_variable(c, 0), 0);
    EXPECT_EQ(sheet_index_of(variable_sheet, c), -1);
    EXPECT_EQ(variable_sheet->rows->last, 31);
}

// The flags are zeroed first so that only this call can raise them. Storing an object raises
// row_replaced, and storing null raises row_cleared.
TEST_F(SheetModel, StoreInCurrentRowRaisesTheFlags) {
    Variable* x = named("x");
    current_view->row = 4;
    row_replaced = row_cleared = 0;
    EXPECT_EQ(store_in_current_row(x), 1);
    EXPECT_EQ(sheet_get_row(variable_sheet, 4), x);
    EXPECT_EQ(row_replaced, 1);
    EXPECT_EQ(row_cleared, 0);
    EXPECT_EQ(current_row_object(), x);
    store_in_current_row(nullptr);
    EXPECT_EQ(row_cleared, 1);
    EXPECT_EQ(current_row_object(), nullptr);
}

// On the variable sheet, column 2 is field 'n'. A subsheet opened on x has x as subject, no row
// store and letter 0. In form mode, row 4 is field 'd' and the current row object is the subject
// itself.
TEST_F(SheetModel, CurrentFieldFollowsTheCursor) {
    current_view->column = 2;
    EXPECT_EQ(current_field()->letter, 'n');
    Variable* x = named("x");
    Sheet* sub = variable_sheet_class.openSubsheet(x);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->subject, x);
    EXPECT_EQ(sub->rows, nullptr);
    EXPECT_EQ(sub->letter, 0);
    current_view->sheet = sub;
    current_view->formMode = 1;
    current_view->row = 4;
    EXPECT_EQ(current_field()->letter, 'd');
    EXPECT_EQ(current_row_object(), x);
    free_sheet(sub);
}

}  // namespace
