// Typing a value with memory running out at each allocation of its entry in
// turn: numbers, names, symbolic values, expressions, model queries and
// unit conversions, into the Input column, a First Guess and a unit factor.
// Every failure answers "Out of memory" (the parser's 22 or the pipeline's
// 61), or what the entry answers with memory to spare, and leaves the model
// as it was, with every block given back (a new
// name stays in the name table, as names always do); the same entry with
// memory to spare then does what it does on a clean model.
#include <string>

#include "engine/storage/storage_fixture.h"

namespace {

struct Entry {
    const char* why;
    char sheet;        // 'v' variable row, 'f' the row's First Guess, 'u' unit row
    const char* row;   // the variable's name, or the unit row's number
    char field;
    const char* text;
    bool new_name;     // the entry names a variable nobody has named yet
};

const Entry ENTRIES[] = {
    {"number", 'v', "x", 'i', "12.5", false},
    {"variable", 'v', "x", 'i', "y", false},
    {"symbol", 'v', "c", 'i', "'blue", true},
    {"expression", 'v', "x", 'i', "2*PI()*r + y^2", false},
    {"expression naming a new variable", 'v', "x", 'i', "fresh + 1", true},
    {"list and query functions", 'v', "x", 'i', "MAX(y, r, 3) + SUM(1, 2, 3)", false},
    {"into a unit", 'v', "r", 'i', "2*r + 1", false},
    {"first guess", 'f', "x", 'f', "3.5", false},
    {"unit factor", 'u', "1", 'm', "3.28084", false},
    {"complex", 'v', "x", 'i', "(1, 2)*(3, 4)", false},
};

class ValueEntryOutOfMemory : public StorageTest {
protected:
    void build() {
        fresh_program();
        ASSERT_EQ(enter('r', 0, 'r', "y = 3*x"), 0);
        ASSERT_EQ(enter('r', 1, 'r', "area = PI()*r^2"), 0);
        ASSERT_EQ(enter('r', 2, 'r', "c = 'red"), 0);
        ASSERT_EQ(enter('u', 0, 'f', "m"), 0);
        ASSERT_EQ(enter('u', 0, 't', "cm"), 0);
        ASSERT_EQ(enter('u', 0, 'm', "100"), 0);
        ASSERT_EQ(enter('v', row_of("x"), 'i', "2"), 0);
        ASSERT_EQ(enter('v', row_of("y"), 'i', "6"), 0);
        ASSERT_EQ(enter('v', row_of("r"), 'u', "m"), 0);
        ASSERT_EQ(enter_form(row_of("r"), 'd', "cm"), 0);
        ASSERT_EQ(enter('v', row_of("r"), 'i', "150"), 0);
    }

    int row_of(const char* name) { return sheet_index_of(variable_sheet, variable(name)); }

    // Types the entry into its field with the allocation after the next
    // `fail_after` made to fail (-1: none); the field's buffer and the
    // subsheet are made before, as the field editor has them ready.
    int type(const Entry& e, long fail_after = -1) {
        char field = e.field;
        if (e.sheet == 'f') {
            sheet_command('v');
            current_view->formMode = 0;
            current_view->row = static_cast<int16_t>(row_of(e.row));
            current_view->column = 0;
            EXPECT_EQ(enter_subsheet(), 0);
            SheetClass* sheetClass = current_view->sheet->sheetClass;
            for (int i = 0; i < sheetClass->formFieldCount; ++i)
                if (sheetClass->formFields[i].letter == field) current_view->row = static_cast<int16_t>(i);
        } else {
            sheet_command(e.sheet);
            current_view->formMode = 0;
            current_view->row = static_cast<int16_t>(e.sheet == 'u' ? std::stoi(e.row) - 1 : row_of(e.row));
            SheetClass* sheetClass = current_view->sheet->sheetClass;
            for (int i = 0; i < sheetClass->columnCount; ++i)
                if (sheetClass->columns[i].letter == field) current_view->column = static_cast<int16_t>(i);
        }
        TextBuffer* b = text_create(200);
        text_set(b, e.text);
        heap_fail_after(fail_after);
        int result = accept_text(b);
        heap_fail_after(-1);
        text_free(b);
        if (e.sheet == 'f') leave_subsheet();
        return result;
    }
};

TEST_F(ValueEntryOutOfMemory, EveryAllocationOfAnEntry) {
    for (const Entry& e : ENTRIES) {
        build();
        const unsigned long start = heap_allocation_count();
        const int clean_result = type(e);
        const unsigned long allocations = heap_allocation_count() - start - 1;  // less the buffer
        const std::string clean = describe_model();

        for (unsigned long n = 0; n < allocations; ++n) {
            SCOPED_TRACE(std::string(e.why) + ", allocation " + std::to_string(n));
            build();
            const std::string before = describe_model();
            const std::size_t free_before = heap_free_blocks();
            int result = type(e, static_cast<long>(n));
            if (result == clean_result) {
                EXPECT_EQ(describe_model(), clean);
                continue;
            }
            EXPECT_TRUE(result == 61 || result == 22) << result;
            EXPECT_EQ(describe_model(), before);
            if (!e.new_name) {
                EXPECT_EQ(heap_free_blocks(), free_before);
            }
            EXPECT_EQ(type(e), clean_result);
            EXPECT_EQ(describe_model(), clean);
        }
    }
}

}  // namespace
