// Speed of the unit conversion search on a full unit sheet: a conversion
// that succeeds through a chain, one to a unit that no row reaches, and the
// same failure on a sheet of 32 identical rows (a unit file loaded again
// and again).
#include <benchmark/benchmark.h>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "engine/system/memory.h"
#include "engine/units/convert.h"

namespace {

const char* const LENGTH_UNITS[] = {"m", "cm", "mm", "km", "in", "ft", "yd", "mi", "nmi", "fathom", "chain", "furlong"};
const double METRES[] = {1, 0.01, 0.001, 1000, 0.0254, 0.3048, 0.9144, 1609.344, 1852, 1.8288, 20.1168, 201.168};
constexpr int LENGTH_COUNT = 12;

void fresh_sheets() {
    heap_reset();
    names_reset();
    variables_reset();
    work_objects_init();
    sheets_init();
}

void add_row(int index, const char* from, const char* to, double multiply) {
    auto* r = alloc_record<UnitRow>();
    r->from = intern_name_string(from);
    r->to = intern_name_string(to);
    r->multiplyBy = multiply;
    sheet_set_row(unit_sheet, r, index);
}

// Every length unit tied to three others: 32 rows.
void length_sheet() {
    fresh_sheets();
    int index = 0;
    for (int i = 0; i < LENGTH_COUNT; ++i)
        for (int step : {1, 3, 5}) {
            int j = (i + step) % LENGTH_COUNT;
            if (index < ROW_SLOTS) add_row(index++, LENGTH_UNITS[i], LENGTH_UNITS[j], METRES[i] / METRES[j]);
        }
}

void BM_ConvertThroughChain(benchmark::State& state) {
    length_sheet();
    const NameEntry* from = intern_name_string("mi");
    const NameEntry* to = intern_name_string("cm");
    for (auto _ : state) {
        double x = 1;
        benchmark::DoNotOptimize(convert_units(&x, from, to));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_ConvertThroughChain);

void BM_ConvertToUnreachableUnit(benchmark::State& state) {
    length_sheet();
    const NameEntry* from = intern_name_string("m");
    const NameEntry* to = intern_name_string("mtr");
    for (auto _ : state) {
        double x = 1;
        benchmark::DoNotOptimize(convert_units(&x, to, from));
        benchmark::DoNotOptimize(convert_units(&x, from, to));
    }
}
BENCHMARK(BM_ConvertToUnreachableUnit);

void BM_ConvertOverIdenticalRows(benchmark::State& state) {
    fresh_sheets();
    for (int i = 0; i < ROW_SLOTS; ++i) add_row(i, i % 2 ? "ft" : "m", i % 2 ? "in" : "cm", i % 2 ? 12 : 100);
    const NameEntry* from = intern_name_string("cm");
    const NameEntry* to = intern_name_string("mtr");
    for (auto _ : state) {
        double x = 1;
        benchmark::DoNotOptimize(convert_units(&x, from, to));
    }
}
BENCHMARK(BM_ConvertOverIdenticalRows);

}  // namespace
