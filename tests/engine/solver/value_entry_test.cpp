// Value entry: numbers, variable names, symbolic values and expressions typed
// into a value field, and every message it answers with.
#include "engine/core/work_objects.h"
#include "engine/rules/engine_fixture.h"
#include "engine/solver/value_entry.h"

namespace {

// Each entry is checked against the messages it returns: 0 for a value stored in `target`, or a
// message number otherwise.
class ValueEntryTest : public EngineTest {
protected:
    // `target` is set to unknown and -999 before each call, so a value left by an earlier entry
    // cannot pass for this one's result; the text is freed whether the entry succeeds or not.
    int enter(const char* s) {
        TextBuffer* t = text_of(s);
        target.type = VALUE_UNKNOWN;
        target.number = -999;
        int r = evaluate_entry(t, &target);
        text_free(t);
        return r;
    }

    // Reads exactly `length` characters of the scratch text, so the check does not depend on a
    // terminator.
    std::string scratch() const { return std::string(text_chars(scratch_text), scratch_text->length); }

    Value target{};
};

TEST_F(ValueEntryTest, PlainNumberCompilesNothing) {
    unsigned long allocations = heap_allocation_count();
    EXPECT_EQ(enter("12.5"), 0);
    EXPECT_EQ(heap_allocation_count(), allocations + 1);  // only the test's own text
    EXPECT_EQ(target.number, 12.5);
    EXPECT_EQ(target.type, VALUE_COMPUTED);
    EXPECT_EQ(enter("-3e2"), 0);
    EXPECT_EQ(target.number, -300);
}

// The trailing blank takes the entry off the plain-number path: it is compiled, so more than the
// test's own text is allocated, yet the value is the same.
TEST_F(ValueEntryTest, TrailingBlankMakesItAnExpression) {
    unsigned long allocations = heap_allocation_count();
    EXPECT_EQ(enter("12.5 "), 0);
    EXPECT_GT(heap_allocation_count(), allocations + 1);
    EXPECT_EQ(target.number, 12.5);
    EXPECT_EQ(target.type, VALUE_COMPUTED);
}

TEST_F(ValueEntryTest, VariableNamesAndExpressions) {
    set("x", 3);
    EXPECT_EQ(enter("x"), 0);
    EXPECT_EQ(target.number, 3);
    EXPECT_EQ(target.type, VALUE_INPUT);  // the variable's own type is copied
    EXPECT_EQ(enter("x*2"), 0);
    EXPECT_EQ(target.number, 6);
    EXPECT_EQ(target.type, VALUE_COMPUTED);
    EXPECT_EQ(enter("2*PI()*x"), 0);
    EXPECT_DOUBLE_EQ(target.number, 6 * 3.141592653589793);
    EXPECT_EQ(enter("SQRT(x^2 + 16)"), 0);
    EXPECT_DOUBLE_EQ(target.number, 5);

    // Once x has no value, naming it alone answers 67, an expression using it answers 68, and a
    // name never defined also answers 67.
    var("x")->value->type = VALUE_UNKNOWN;
    EXPECT_EQ(enter("x"), 67);
    EXPECT_EQ(enter("x*2"), 68);
    EXPECT_EQ(enter("nothing_here"), 67);
}

TEST_F(ValueEntryTest, ComparisonIsAnExpression) {
    set("a", 2);
    set("b", 2);
    EXPECT_EQ(enter("a = b"), 0);
    EXPECT_EQ(target.number, 1);
    EXPECT_EQ(enter("a <> b"), 0);
    EXPECT_EQ(target.number, 0);
    // A conditional is not a value, and answers 17.
    EXPECT_EQ(enter("IF a THEN b"), 17);
}

TEST_F(ValueEntryTest, SymbolicValues) {
    EXPECT_EQ(enter("'red"), 0);
    EXPECT_EQ(value_symbol(&target), intern_name_string("red"));
    EXPECT_EQ(target.type, VALUE_COMPUTED);
    // A lone quote answers 65; a symbol that starts with a digit, holds a blank or ends in an
    // operator answers 66.
    struct Case { const char* text; int message; } cases[] = {
        {"'", 65}, {"'1a", 66}, {"'red green", 66}, {"' red", 66}, {"'red+", 66},
    };
    for (const auto& c : cases) EXPECT_EQ(enter(c.text), c.message) << c.text;
}

TEST_F(ValueEntryTest, EmptyTextCannotBeEvaluated) {
    EXPECT_EQ(enter(""), 68);
    EXPECT_EQ(enter("   "), 68);
}

TEST_F(ValueEntryTest, EvaluationErrorGivesItsStatusText) {
    // An evaluation error returns ENTRY_ERROR_TEXT, leaves the status text in the scratch text and
    // sets the help context for that error.
    EXPECT_EQ(enter("1/0"), ENTRY_ERROR_TEXT);
    EXPECT_EQ(scratch(), "Division by zero");
    EXPECT_EQ(help_error_context, 703);
    EXPECT_EQ(enter("SQRT(-1)"), ENTRY_ERROR_TEXT);
    EXPECT_EQ(scratch(), "SQRT: Argument error");
    EXPECT_EQ(help_error_context, 711);
}

TEST_F(ValueEntryTest, ParserErrorsComeBackAsTheirNumbers) {
    EXPECT_EQ(enter("2 y"), 7);
    EXPECT_EQ(enter("(1"), 5);
    EXPECT_EQ(enter("(1, 2)"), 16);  // a complex value, not an operator misused
}

// With the first allocation failing, a bare name or symbol answers 61, while an expression answers
// the parser's 22.
TEST_F(ValueEntryTest, NamesThatCannotBeInternedAreOutOfMemory) {
    struct Case { const char* text; int message; } cases[] = {
        {"fresh", 61}, {"'fresh", 61}, {"fresh + 1", 22},
    };
    for (const auto& c : cases) {
        TextBuffer* t = text_of(c.text);
        heap_fail_after(0);
        EXPECT_EQ(evaluate_entry(t, &target), c.message) << c.text;
        heap_fail_after(-1);
        text_free(t);
    }
}

TEST_F(ValueEntryTest, NewNameEntersTheTableButNotTheSheet) {
    // The unknown new name makes the expression unevaluable (68), but the name stays in the table
    // while the variable sheet stays empty.
    EXPECT_EQ(enter("newname + 1"), 68);
    EXPECT_NE(variable_find(intern_name_string("newname")), nullptr);
    EXPECT_EQ(sheet_recount(variable_sheet), -1);
}

TEST_F(ValueEntryTest, ExpressionLeavesNothingAllocated) {
    set("x", 3);
    // The first entry interns x, so the blocks counted afterwards exclude the name table, and
    // every later entry, failing or not, must give back all it took.
    enter("x + 1");  // the names exist from here on
    std::size_t before = heap_free_blocks();
    for (const char* s : {"x + 1", "1/0", "x*", "(x, 1) * (2, 3) + (1, 1)", "SUM(x, 2, 3)"}) {
        enter(s);
        EXPECT_EQ(heap_free_blocks(), before) << s;
    }
}

}  // namespace
