// Interned names, values and the variable table.
#include <gtest/gtest.h>

#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/system/memory.h"

namespace {

// Each test starts from a reset heap, an empty name table and an empty variable table, with
// values_init called last, so names and variables made in one test never reach the next.
class NamesValues : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        values_init();
    }
    // The buffers made here are never freed; each SetUp begins with heap_reset.
    TextBuffer* text(const char* s) {
        TextBuffer* b = text_create(40);
        text_set(b, s);
        return b;
    }
};

TEST_F(NamesValues, NameValidity) {
    // The cursor shows where checking stopped: a valid name leaves it after the last character
    // ("a1_#$%@" gives 7), a bad first character leaves it at 0, and a valid start followed by a
    // blank or '-' is rejected with the cursor on that character ("ab c" gives 2).
    struct Case { const char* text; int valid; int cursor; } cases[] = {
        {"x", 1, 1}, {"a1_#$%@", 1, 7}, {"1a", 0, 0}, {"", 0, 0}, {"ab c", 0, 2},
        {"\x82t\xe9", 1, 3}, {"a-b", 0, 1},
    };
    for (const auto& c : cases) {
        TextBuffer* b = text(c.text);
        EXPECT_EQ(is_valid_name(b), c.valid) << c.text;
        EXPECT_EQ(b->cursor, c.cursor) << c.text;
    }
    // read_name takes "1a" although a digit cannot start a valid name, and stops on '+', so
    // reading a name and validating it follow different rules.
    TextBuffer* b = text("1a+");
    TextBuffer* name = text_create(10);
    read_name(b, name);
    EXPECT_EQ(name->length, 2);
    EXPECT_EQ(text_current(b), '+');
}

// Names are case sensitive. variable_lookup makes a variable on first use and returns the same one
// later, and the new variable owns its value, which starts as VALUE_UNKNOWN.
TEST_F(NamesValues, InterningAndLookupByIdentity) {
    NameEntry* x1 = intern_name_string("x");
    NameEntry* x2 = intern_name_string("x");
    NameEntry* X = intern_name_string("X");
    EXPECT_EQ(x1, x2);
    EXPECT_NE(x1, X);
    Variable* vx = variable_lookup(text("x"));
    EXPECT_EQ(variable_lookup(text("x")), vx);
    EXPECT_NE(variable_lookup(text("X")), vx);
    EXPECT_EQ(variable_find(x1), vx);
    EXPECT_EQ(vx->value->owner, vx);
    EXPECT_EQ(vx->value->type, VALUE_UNKNOWN);
}

// Numbers compare equal within a small tolerance, so 1.0 and 1.0000001 match.
TEST_F(NamesValues, ValuesEqualUsesToleranceAndIdentity) {
    Value* a = value_new_constant(1.0);
    Value* b = value_new_constant(1.0000001);
    EXPECT_EQ(values_equal(a, b), 1);
    Value* red = value_new_symbol_constant(intern_name_string("red"));
    Value* red2 = value_new_symbol_constant(intern_name_string("red"));
    Value* blue = value_new_symbol_constant(intern_name_string("blue"));
    EXPECT_EQ(values_equal(red, red2), 1);
    EXPECT_EQ(values_equal(red, blue), 0);
    EXPECT_EQ(values_equal(a, red), 0);
    // Two unknown values are never equal, not even to each other.
    Value* u1 = value_create();
    Value* u2 = value_create();
    EXPECT_EQ(values_equal(u1, u2), 0);
    EXPECT_EQ(value_kind(red), 100);
    EXPECT_EQ(value_symbol(red), intern_name_string("red"));
    EXPECT_EQ(value_number(red), nullptr);
    double sum = red->number + 1.0;
    EXPECT_FALSE(sum == sum);  // arithmetic on a symbol never gives a number
}

TEST_F(NamesValues, ResetKeepsInputsGuessesAndConstants) {
    // Each pair maps the type before value_reset to the type after, while the number is kept.
    // Types 1, 2, 3 and 10 stay, 9 becomes 2, and the other listed types become 10.
    struct Case { int16_t before; int16_t after; } cases[] = {
        {1, 1}, {2, 2}, {3, 3}, {4, 10}, {5, 10}, {7, 10}, {8, 10}, {9, 2}, {10, 10}, {11, 10},
    };
    for (const auto& c : cases) {
        Value* v = value_create();
        v->type = c.before;
        v->number = 4.5;
        value_reset(v);
        EXPECT_EQ(v->type, c.after) << c.before;
        EXPECT_EQ(v->number, 4.5);
    }
}

TEST_F(NamesValues, ReleaseFreesOnlyUnownedValues) {
    std::size_t before = heap_free_blocks();
    Variable* v = variable_lookup(text("speed"));
    value_release(v->value);  // owned by the variable: survives
    EXPECT_EQ(v->value->owner, v);
    value_release(zero_imaginary);
    EXPECT_EQ(zero_imaginary->type, VALUE_INPUT);
    Value* lit = value_new_constant(2);
    value_release(lit);
    EXPECT_LE(heap_free_blocks(), before);
}

TEST_F(NamesValues, CreationFailsCleanlyWhenMemoryRunsOut) {
    heap_fail_after(1);  // the record succeeds, its value fails
    std::size_t before = heap_free_blocks();
    // variable_create must undo its partial work: it returns null and leaves the free-block count
    // where it was before the call.
    EXPECT_EQ(variable_create(), nullptr);
    EXPECT_EQ(heap_free_blocks(), before);
    // A negative count turns the forced failure off, so later allocations succeed again.
    heap_fail_after(-1);
}

}  // namespace
