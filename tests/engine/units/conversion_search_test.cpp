// The conversion search against the row-order walk it replaced, on many
// small random unit sheets, and its speed on a large sheet with a unit no
// row reaches.
//
// The reference below is the earlier search, kept here only to compare: it
// tries every chain of rows (each row at most once per chain) in row order,
// which costs time exponential in the rows when the wanted unit cannot be
// reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/sheet.h"
#include "engine/system/memory.h"
#include "engine/units/convert.h"

namespace {

namespace reference {

bool apply_row(UnitRow* row, const NameEntry* unit, double& x) {
    double result;
    if (unit == row->from) {
        result = x * row->multiplyBy + row->addOffset;
    } else {
        if (row->multiplyBy == 0.0) {
            row->busy = 0;
            return false;
        }
        result = (x - row->addOffset) / row->multiplyBy;
    }
    row->busy = 0;
    if (!std::isfinite(result)) return false;
    x = result;
    return true;
}

bool joins(const UnitRow* row, const NameEntry* a, const NameEntry* b) {
    return (row->from == a && row->to == b) || (row->from == b && row->to == a);
}

bool search(double& x, const NameEntry* a, const NameEntry* b) {
    int last = sheet_recount(unit_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (row && !row->busy && joins(row, a, b)) return apply_row(row, a, x);
    }
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
        if (!row || row->busy) continue;
        const NameEntry* other = row->to == b ? row->from : (row->from == b ? row->to : nullptr);
        if (!other) continue;
        row->busy = 1;
        double y = x;
        if (search(y, a, other)) {
            if (!apply_row(row, other, y)) return false;
            x = y;
            return true;
        }
        row->busy = 0;
    }
    return false;
}

int convert(double* number, const NameEntry* a, const NameEntry* b) {
    if (!a || !b || a == b) return 1;
    double x = *number;
    if (!search(x, a, b)) return 0;
    *number = x;
    return 1;
}

}  // namespace reference

const char* const UNIT_NAMES[] = {"u0", "u1", "u2", "u3", "u4", "u5", "u6"};

class ConversionSearch : public ::testing::Test {
public:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        values_init();
        sheet_list = nullptr;
        ASSERT_TRUE(sheets_init());
        for (int i = 0; i < 7; ++i) units[i] = intern_name_string(UNIT_NAMES[i]);
    }

    void clear_rows() {
        for (int i = 0; i < ROW_SLOTS; ++i) {
            void* row = sheet_get_row(unit_sheet, i);
            if (!row) continue;
            sheet_set_row(unit_sheet, nullptr, i);
            release(row);
        }
    }

    UnitRow* add_row(int index, NameEntry* from, NameEntry* to, double multiply, double add) {
        auto* r = alloc_record<UnitRow>();
        EXPECT_NE(r, nullptr);
        if (!r) return nullptr;
        r->from = from;
        r->to = to;
        r->multiplyBy = multiply;
        r->addOffset = add;
        sheet_set_row(unit_sheet, r, index);
        return r;
    }

    NameEntry* units[7] = {};
};

// What a random sheet looks like.
struct TableShape {
    const char* what;
    bool consistent;  // every chain between two units gives the same factor
    bool forest;      // no row closes a cycle, no parallel rows
};

// Fills the unit sheet with `rows` random rows over `unit_count` units.
// Consistent sheets take each unit's size from `size` and make every row
// the ratio of its ends' sizes (no offsets, no zero factors), so that any
// chain converts alike up to rounding.
void fill_random(ConversionSearch& t, std::mt19937& rng, const TableShape& shape, int unit_count, int rows,
                 const double* size) {
    std::uniform_int_distribution<int> pick_unit(0, unit_count - 1);
    std::uniform_int_distribution<int> pick_factor(-3, 9);
    std::uniform_int_distribution<int> percent(0, 99);
    int component[7];
    for (int u = 0; u < 7; ++u) component[u] = u;
    auto root = [&](int u) {
        while (component[u] != u) u = component[u];
        return u;
    };
    int index = 0;
    for (int attempt = 0; attempt < rows * 4 && index < rows; ++attempt) {
        int f = pick_unit(rng), to = pick_unit(rng);
        NameEntry* from_name = t.units[f];
        NameEntry* to_name = t.units[to];
        if (shape.forest) {
            if (f == to || root(f) == root(to)) continue;
            component[root(f)] = root(to);
        } else if (!shape.consistent && percent(rng) < 5) {
            (percent(rng) < 50 ? from_name : to_name) = nullptr;  // a row with one end blank
        }
        double multiply, add = 0.0;
        if (shape.consistent) {
            multiply = size[to] / size[f];
        } else {
            int k = pick_factor(rng);
            multiply = k == 0 && percent(rng) < 70 ? 1.5 : k;  // zero factors now and then
            add = percent(rng) < 20 ? pick_factor(rng) : 0.0;
        }
        int gap = percent(rng) < 10 ? 1 : 0;  // an empty slot now and then
        index += gap;
        t.add_row(index++, from_name, to_name, multiply, add);
    }
}

bool same_number(double a, double b, bool exact) {
    if (exact) return a == b || (std::isnan(a) && std::isnan(b));
    return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

TEST_F(ConversionSearch, FindsWhatTheRowOrderWalkFound) {
    const TableShape shapes[] = {
        {"forest, random factors", false, true},
        {"cycles, consistent factors", true, false},
        {"cycles, random factors, offsets, zero factors, blank ends", false, false},
    };
    std::mt19937 rng(20261213);
    for (const TableShape& shape : shapes) {
        int pairs = 0, differing = 0, tables = 0, found_more = 0, found_less = 0;
        std::string first_difference;
        for (int table = 0; table < 3000; ++table, ++tables) {
            clear_rows();
            int unit_count = 2 + static_cast<int>(rng() % 6);
            int rows = 1 + static_cast<int>(rng() % 9);
            double size[7];
            for (double& s : size) s = std::ldexp(1.0 + static_cast<double>(rng() % 1000) / 7.0, static_cast<int>(rng() % 9) - 4);
            fill_random(*this, rng, shape, unit_count, rows, size);
            for (int a = 0; a < unit_count; ++a) {
                for (int b = 0; b < unit_count; ++b) {
                    double start = 3.25;
                    double old_x = start, new_x = start;
                    int old_ok = reference::convert(&old_x, units[a], units[b]);
                    int new_ok = convert_units(&new_x, units[a], units[b]);
                    ++pairs;
                    if (new_ok != old_ok) {
                        // Only where the old walk went through a unit twice
                        // and then met a step that failed (see below).
                        ASSERT_FALSE(shape.consistent || shape.forest) << shape.what << ", table " << table;
                        ASSERT_TRUE(new_ok) << shape.what << ", table " << table << ", " << a << " to " << b;
                        ++(new_ok ? found_more : found_less);
                        continue;
                    }
                    if (!new_ok) {
                        ASSERT_EQ(new_x, start);
                        continue;
                    }
                    if (shape.consistent || shape.forest) {
                        ASSERT_TRUE(same_number(new_x, old_x, shape.forest))
                            << shape.what << ", table " << table << ", " << a << " to " << b << ": " << new_x
                            << " against " << old_x;
                    } else if (!same_number(new_x, old_x, true)) {
                        ++differing;
                    }
                }
            }
            for (int i = 0; i < ROW_SLOTS; ++i) {
                auto* r = static_cast<UnitRow*>(sheet_get_row(unit_sheet, i));
                if (r) {
                    ASSERT_EQ(r->busy, 0);
                }
            }
        }
        // On sheets whose chains disagree (a cycle whose factors do not
        // multiply to one), the two walks part only where the old one went
        // through the same unit twice on its way (out and back along two rows,
        // or round a cycle); that stays rare. Where such a detour ended in a
        // step that failed, the old walk failed although a chain without the
        // detour exists; the new one finds that chain.
        RecordProperty(shape.what, std::to_string(differing) + " of " + std::to_string(pairs));
        std::printf("  %s: %d tables, %d pairs, %d with another chain, %d found only now, %d found only before\n",
                    shape.what, tables, pairs, differing, found_more, found_less);
        EXPECT_LT(differing, pairs / 50) << shape.what;
    }
}

// A direct row wins over any chain, and a direct row that cannot be applied
// (a zero factor, backwards) fails the conversion rather than trying chains.
TEST_F(ConversionSearch, DirectRowComesFirst) {
    NameEntry *m = units[0], *cm = units[1], *mm = units[2];
    add_row(0, m, cm, 100, 0);
    add_row(1, cm, mm, 10, 0);
    add_row(2, m, mm, 999, 0);  // disagrees with the chain on purpose
    double x = 1;
    ASSERT_TRUE(convert_units(&x, m, mm));
    EXPECT_EQ(x, 999);
    add_row(2, m, mm, 0, 0);
    x = 5;
    EXPECT_FALSE(convert_units(&x, mm, m));
    EXPECT_EQ(x, 5);
    x = 5;
    ASSERT_TRUE(convert_units(&x, m, mm));  // forwards a zero factor gives the offset
    EXPECT_EQ(x, 0);
}

// A sheet of ordinary length conversions, each unit tied to two or three
// others, and a variable whose unit is misspelt: the conversion fails at once.
TEST_F(ConversionSearch, UnreachableUnitFailsQuicklyOnAFullSheet) {
    const char* names[] = {"m", "cm", "mm", "km", "in", "ft", "yd", "mi", "nmi", "fathom", "chain", "furlong"};
    const double metres[] = {1, 0.01, 0.001, 1000, 0.0254, 0.3048, 0.9144, 1609.344, 1852, 1.8288, 20.1168, 201.168};
    NameEntry* unit[12];
    for (int i = 0; i < 12; ++i) unit[i] = intern_name_string(names[i]);
    int index = 0;
    for (int i = 0; i < 12 && index < ROW_SLOTS; ++i) {
        for (int step : {1, 3, 5}) {
            int j = (i + step) % 12;
            if (index < ROW_SLOTS) add_row(index++, unit[i], unit[j], metres[i] / metres[j], 0);
        }
    }
    ASSERT_GE(index, 30);
    NameEntry* misspelt = intern_name_string("mtr");
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 1000; ++round) {
        double x = 2;
        ASSERT_FALSE(convert_units(&x, misspelt, unit[0]));
        ASSERT_FALSE(convert_units(&x, unit[11], misspelt));
        ASSERT_EQ(x, 2);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0) << "2000 failed conversions over " << index << " rows";
    double x = 1;
    ASSERT_TRUE(convert_units(&x, unit[7], unit[1]));  // 1 mi in cm, through the sheet
    EXPECT_NEAR(x, 160934.4, 1e-6);
}

// The same unit file loaded again and again: many rows between the same two
// units, and a unit that none of them reaches.
TEST_F(ConversionSearch, UnreachableUnitFailsQuicklyOverRepeatedRows) {
    NameEntry* m = intern_name_string("m");
    NameEntry* cm = intern_name_string("cm");
    NameEntry* misspelt = intern_name_string("mtr");
    for (int i = 0; i < ROW_SLOTS; ++i) add_row(i, m, cm, 100, 0);
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 1000; ++round) {
        double x = 2;
        ASSERT_FALSE(convert_units(&x, misspelt, cm));
        ASSERT_TRUE(convert_units(&x, cm, m));
        ASSERT_EQ(x, 0.02);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0) << "2000 conversions over " << ROW_SLOTS << " identical rows";
}

}  // namespace
