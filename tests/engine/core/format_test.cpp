// Number formatting: field widths, rounding, plain and exponent layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/format.h"
#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/system/memory.h"

namespace {

// The result is formatted into a fresh 120-character TextBuffer, copied out and freed, so no case
// sees another's text.
std::string fmt(double number, int width, NumberFormat format) {
    TextBuffer* b = text_create(120);
    format_number(b, width, &format, number);
    std::string s(text_chars(b), b->length);
    text_free(b);
    return s;
}

struct Case {
    double number;
    int width;
    NumberFormat format;
    const char* expected;
};

// Sheet and full both align left. Right pads on the left instead. Sheet rounds to 15 digits:
// 1234567890123456 becomes ...460, while full keeps all 16. A number too wide for its field turns
// to exponent form, then to '>' fill; one too small shows as 0. The leading zero before the point
// is dropped.
TEST(FormatNumber, FieldWidthsAndRounding) {
    const NumberFormat sheet = {15, 1};
    const NumberFormat right = {15, 0};
    const NumberFormat full = {-1, 1};
    const Case cases[] = {
        {M_PI, 10, sheet, "3.14159265"},
        {1234567.891, 8, sheet, "1234568 "},
        {1000000, 10, sheet, "1000000   "},
        {10000000, 10, sheet, "1E7       "},
        {0.0000001, 10, sheet, ".0000001  "},
        {0.00000001, 10, sheet, "1E-8      "},
        {9.99, 2, sheet, "10"},
        {123456, 3, sheet, "1E5"},
        {123456, 2, sheet, ">>"},
        {1e-10, 3, sheet, "0  "},
        {-2.5, 4, sheet, "-2.5"},
        {-2.5, 3, sheet, "-3 "},
        {0, 1, sheet, "0"},
        {0, 5, right, "    0"},
        {-2.5, 6, right, "  -2.5"},
        {0.05, 5, sheet, ".05  "},
        {123.45, 6, sheet, "123.45"},
        {1.5e10, 8, sheet, "1.5E10  "},
        {1234500, 7, sheet, "1234500"},
        {-1e-12, 6, sheet, "-1E-12"},
        {1e100, 5, sheet, "1E100"},
        {1e-100, 6, sheet, "1E-100"},
        {0.1 + 0.2, 25, full, ".3                       "},
        {1.0 / 3, 25, full, ".3333333333333333        "},
        {0.1 + 0.2, 25, sheet, ".3                       "},
        {1234567890123456.0, 20, full, "1234567890123456    "},
        {1234567890123456.0, 20, sheet, "1234567890123460    "},
        {99999.99, 5, sheet, "1E5  "},
        {0.5, 1, sheet, "1"},
        {0.4, 1, sheet, "0"},
        {1, 0, sheet, ""},
        {-1, 1, sheet, ">"},
        // The exponent's width changes at 10 and 100 either way: each
        // boundary at the narrowest width that holds it, and one less.
        {1.5e9, 3, sheet, "2E9"},
        {1.5e9, 2, sheet, ">>"},
        {1.5e10, 4, sheet, "2E10"},
        {1.5e10, 5, sheet, "2E10 "},
        {1.5e10, 3, sheet, ">>>"},
        {1.5e99, 4, sheet, "2E99"},
        {1.5e99, 3, sheet, ">>>"},
        {1.5e100, 5, sheet, "2E100"},
        {1.5e100, 4, sheet, ">>>>"},
        {-1.5e10, 5, sheet, "-2E10"},
        {-1.5e10, 4, sheet, ">>>>"},
        {9.6e9, 3, sheet, ">>>"},  // rounding carries into the exponent 10
        {9.6e9, 4, sheet, "1E10"},
        {9.6e99, 4, sheet, ">>>>"},
        {9.6e99, 5, sheet, "1E100"},
        {1.5e-9, 4, sheet, "2E-9"},
        {1.5e-9, 3, sheet, "0  "},  // too small to show: zero at this width
        {1.5e-10, 5, sheet, "2E-10"},
        {1.5e-10, 4, sheet, "0   "},
        {1.5e-99, 5, sheet, "2E-99"},
        {1.5e-99, 4, sheet, "0   "},
        {1.5e-100, 6, sheet, "2E-100"},
        {1.5e-100, 5, sheet, "0    "},
        {9.6e-11, 5, sheet, "1E-10"},  // rounding carries up to the exponent -10
        {9.6e-10, 4, sheet, "1E-9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmt(c.number, c.width, c.format), c.expected) << c.number << " in width " << c.width;
    }
}

// The output length always equals the width, from 0 to 29, even for extremes such as 5e-324.
TEST(FormatNumber, AllWidthsKeepExactLength) {
    const NumberFormat sheet = {15, 1};
    const double samples[] = {M_PI, -M_PI, 1e300, -1e-300, 123456789.0, 0.000123, 9.9999999999999999, 5e-324};
    for (double x : samples)
        for (int w = 0; w < 30; ++w) EXPECT_EQ(static_cast<int>(fmt(x, w, sheet).size()), w) << x << " " << w;
}

// Full precision must read back within a relative error of 1e-15.
TEST(FormatNumber, RoundTripsAtFullPrecision) {
    const NumberFormat full = {-1, 1};
    const double samples[] = {M_PI, 1.0 / 3, 2.0 / 3, 123456.789, 6.02214076e23, 1.602176634e-19, -0.1};
    for (double x : samples) {
        std::string s = fmt(x, 25, full);
        EXPECT_NEAR(std::stod(s), x, std::fabs(x) * 1e-15) << s;
    }
}

TEST(FormatValue, SymbolicValueShowsApostropheAndName) {
    // The heap, the names and the values are reset first, so the interned name and the new value
    // start from a known state.
    heap_reset();
    names_reset();
    values_init();
    NameEntry* red = intern_name_string("red");
    Value* v = value_new_symbol_constant(red);
    TextBuffer* b = text_create(40);
    // A symbol shows as an apostrophe and its name. It is padded to the width when aligned right
    // and cut to the width when too long ("'re" in 3).
    format_value_plain(v, &sheet_format, b, 6);
    EXPECT_EQ(std::string(text_chars(b), b->length), "'red");
    text_clear(b);
    NumberFormat right = {15, 0};
    format_value_plain(v, &right, b, 6);
    EXPECT_EQ(std::string(text_chars(b), b->length), "  'red");
    text_clear(b);
    format_value_plain(v, &right, b, 3);
    EXPECT_EQ(std::string(text_chars(b), b->length), "'re");
}

TEST(FormatValue, UnconvertibleUnitsGetAQuestionMark) {
    heap_reset();
    names_reset();
    values_init();
    Value* v = value_new_constant(2);
    TextBuffer* b = text_create(40);
    // When the value's unit cannot be converted to the one asked for, a '?' precedes the number.
    format_value(v, &sheet_format, intern_name_string("m"), intern_name_string("kg"), b, 10);
    EXPECT_EQ(std::string(text_chars(b), b->length), "?2");
}

TEST(FormatNumberFree, WidthsAndAlignment) {
    heap_reset();
    TextBuffer* b = text_create(80);
    format_number_free(2.5, b, -1, 1);
    EXPECT_EQ(std::string(text_chars(b), b->length), "2.5");
    text_clear(b);
    format_number_free(2.5, b, 6, 0);
    EXPECT_EQ(std::string(text_chars(b), b->length), "   2.5");
    EXPECT_EQ(full_format.left_align, 1);
    text_set(b, "abc");
    // "abc" already fills three columns, so only two remain before the field ends. The number
    // cannot fit and becomes ">>".
    format_number_free(12345678, b, -995, 1);  // the field ends at column 5
    EXPECT_EQ(std::string(text_chars(b), b->length), "abc>>");
}

}  // namespace
