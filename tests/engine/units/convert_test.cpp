// Unit conversion through one row, through chains, and the derivation of a
// new row's factors.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/format.h"
#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/sheet.h"
#include "engine/system/memory.h"
#include "engine/units/convert.h"

namespace {

class UnitConversion : public ::testing::Test {
protected:
    // The table-driven test calls this again for each case, so every case starts from an empty
    // unit sheet with next back at 0.
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        values_init();
        sheet_list = nullptr;
        ASSERT_TRUE(sheets_init());
        next = 0;
    }
    // A null unit name is stored as null and not interned, and add defaults to 0, so most rows are
    // pure factors; each row goes at position next, which then advances.
    UnitRow* row(const char* from, const char* to, double multiply, double add = 0.0) {
        auto* r = alloc_record<UnitRow>();
        r->from = from ? intern_name_string(from) : nullptr;
        r->to = to ? intern_name_string(to) : nullptr;
        r->multiplyBy = multiply;
        r->addOffset = add;
        sheet_set_row(unit_sheet, r, next++);
        return r;
    }
    // Converts x in place and gives true when convert_units returns nonzero.
    static bool convert(double& x, const char* a, const char* b) {
        return convert_units(&x, intern_name_string(a), intern_name_string(b)) != 0;
    }
    // Walks positions 0 through sheet_recount inclusive, skipping empty ones, and expects every
    // row's busy mark to be cleared again once a conversion or derivation has finished with it.
    static void expect_idle_rows() {
        for (int i = 0; i <= sheet_recount(unit_sheet); ++i) {
            auto* r = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
            if (r) {
                EXPECT_EQ(r->busy, 0) << "row " << i;
            }
        }
    }
    int next = 0;
};

TEST_F(UnitConversion, OneRowBothWays) {
    row("ft", "in", 12);
    double x = 2;
    ASSERT_TRUE(convert(x, "ft", "in"));
    EXPECT_DOUBLE_EQ(x, 24);
    x = 36;
    // Going against the row divides: 36 / 12 gives 3.
    ASSERT_TRUE(convert(x, "in", "ft"));
    EXPECT_DOUBLE_EQ(x, 3);
    expect_idle_rows();
}

TEST_F(UnitConversion, OffsetRows) {
    row("degC", "degF", 1.8, 32);
    double x = 100;
    // Forwards multiplies, then adds: 100 * 1.8 + 32 = 212. Backwards undoes both: (212 - 32) /
    // 1.8 = 100.
    ASSERT_TRUE(convert(x, "degC", "degF"));
    EXPECT_DOUBLE_EQ(x, 212);
    ASSERT_TRUE(convert(x, "degF", "degC"));
    EXPECT_DOUBLE_EQ(x, 100);
}

TEST_F(UnitConversion, ChainsInEitherDirection) {
    row("ft", "in", 12);
    row("in", "cm", 2.54);
    double x = 1;
    // 1 * 12 * 2.54 = 30.48. The way back walks both rows against their direction, so only
    // rounding separates it from 1.
    ASSERT_TRUE(convert(x, "ft", "cm"));
    EXPECT_NEAR(x, 30.48, 1e-12);
    ASSERT_TRUE(convert(x, "cm", "ft"));
    EXPECT_NEAR(x, 1, 1e-12);
    expect_idle_rows();
}

TEST_F(UnitConversion, FailuresLeaveTheNumberAlone) {
    row("p", "q", 2);
    row("q", "r", 3);
    row("r", "p", 5);  // a cycle must not loop
    row("z", "w", 0);  // forwards to a constant, backwards a division by zero
    double x = 7;
    // An unknown unit, a target the chain never reaches, and a zero factor used backwards each
    // fail and leave x at 7.
    EXPECT_FALSE(convert(x, "kg", "m"));
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(convert(x, "p", "kg"));
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(convert(x, "w", "z"));
    EXPECT_EQ(x, 7);
    ASSERT_TRUE(convert(x, "z", "w"));
    // Forwards through the zero row: 7 * 0 + 0 = 0.
    EXPECT_EQ(x, 0);
    x = 1;
    // The path from p through q reaches r even though the rows also close a cycle back to p.
    EXPECT_TRUE(convert(x, "p", "r"));
    expect_idle_rows();
    // A null source unit and a conversion from a unit to itself are both expected to succeed.
    EXPECT_TRUE(convert_units(&x, nullptr, intern_name_string("p")));
    EXPECT_TRUE(convert(x, "kg", "kg"));
}

// A new row between two units that rows already join takes the factor and
// the offset of that chain, whichever way its rows are written; with no
// chain it keeps 1 and 0.
TEST_F(UnitConversion, NewRowDerivesItsFactors) {
    struct Row {
        const char *from, *to;
        double multiply, add;
    };
    struct Case {
        const char* what;
        std::vector<Row> chain;
        const char *from, *to;
        double multiply, add;
    } const cases[] = {
        {"m to mm through cm", {{"m", "cm", 100, 0}, {"cm", "mm", 10, 0}}, "m", "mm", 1000, 0},
        {"degC to degF through K", {{"degC", "K", 1, 273.15}, {"K", "degF", 1.8, -459.67}}, "degC", "degF", 1.8, 32},
        {"degC to degF through K, rows written backwards",
         {{"K", "degC", 1, -273.15}, {"degF", "K", 1 / 1.8, 459.67 / 1.8}},
         "degC",
         "degF",
         1.8,
         32},
        {"no chain", {{"m", "cm", 100, 0}}, "kg", "lb", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // For the Kelvin chain, 100 degC becomes 373.15 K, then 373.15 * 1.8 - 459.67 = 212 degF,
        // which matches a factor of 1.8 and an offset of 32.
        for (const Row& r : c.chain) row(r.from, r.to, r.multiply, r.add);
        // A factor of 1 and an offset of 0 are the defaults that derivation may replace.
        UnitRow* derived = row(c.from, c.to, 1);
        derive_unit_factors(derived);
        EXPECT_NEAR(derived->multiplyBy, c.multiply, 1e-9);
        EXPECT_NEAR(derived->addOffset, c.add, 1e-9);
        expect_idle_rows();
    }
}

// Only a row whose factors are both still the defaults is derived: a
// Multiply By or an Add Offset typed before the units stays as typed.
TEST_F(UnitConversion, DerivationKeepsTypedFactors) {
    row("m", "cm", 100);
    row("cm", "mm", 10);
    struct Case {
        double multiply, add;
    } const cases[] = {{5, 0}, {1, 3}, {2.5, -1}, {0, 0}};
    for (const Case& c : cases) {
        // lb has no chain from m, so that pass checks that typed factors survive even without a
        // path.
        for (const char* to : {"mm", "lb"}) {  // with a chain, and with none
            UnitRow* r = row("m", to, c.multiply, c.add);
            derive_unit_factors(r);
            EXPECT_EQ(r->multiplyBy, c.multiply) << to << " " << c.multiply << " " << c.add;
            EXPECT_EQ(r->addOffset, c.add) << to << " " << c.multiply << " " << c.add;
        }
    }
    expect_idle_rows();
}

TEST_F(UnitConversion, DrawnValueShowsConvertedOrQuestionMark) {
    row("ft", "in", 12);
    Value* v = value_new_constant(2);
    TextBuffer* b = text_create(40);
    // Two feet joined by the ft-to-in row show as 24. For units that no row joins, the raw 2 is
    // shown behind a question mark.
    format_value(v, &sheet_format, intern_name_string("ft"), intern_name_string("in"), b, 10);
    EXPECT_EQ(std::string(text_chars(b), b->length), "24");
    text_clear(b);
    format_value(v, &sheet_format, intern_name_string("m"), intern_name_string("kg"), b, 10);
    EXPECT_EQ(std::string(text_chars(b), b->length), "?2");
}

}  // namespace
