// Speed of drawing a chart alone, without solving: 10,000 points of a
// curve with a few gaps, as braille cells at 200 x 50, as ASCII cells, and
// as an SVG document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

#include "engine/chart/cell_chart.h"
#include "engine/chart/svg_chart.h"

namespace {

constexpr int POINTS = 10000;

// payment against rate, as the loan sample gives it, with every 1000th row failed.
ChartData loan_curve() {
    ChartData data;
    data.title = "Fixed-rate loan repaid in equal monthly payments";
    data.x_name = "rate";
    data.x_unit = "%/yr";
    data.series.push_back({"payment", "", {}});
    for (int k = 0; k < POINTS; ++k) {
        double rate = 1 + 11.0 * k / (POINTS - 1), i = rate / 1200;
        data.x.push_back(rate);
        data.series[0].y.push_back(k % 1000 == 999 ? std::numeric_limits<double>::quiet_NaN()
                                                   : 200000 * i / (1 - std::pow(1 + i, -360)));
    }
    return data;
}

void BM_ChartBraille10000(benchmark::State& state) {
    ChartData data = loan_curve();
    for (auto _ : state) benchmark::DoNotOptimize(chart_lines(draw_chart(data, 200, 50, DotStyle::Braille)));
}
BENCHMARK(BM_ChartBraille10000)->Unit(benchmark::kMillisecond);

void BM_ChartAscii10000(benchmark::State& state) {
    ChartData data = loan_curve();
    for (auto _ : state) benchmark::DoNotOptimize(chart_lines(draw_chart(data, 200, 50, DotStyle::Ascii)));
}
BENCHMARK(BM_ChartAscii10000)->Unit(benchmark::kMillisecond);

void BM_ChartSvg10000(benchmark::State& state) {
    ChartData data = loan_curve();
    for (auto _ : state) benchmark::DoNotOptimize(svg_chart(data));
}
BENCHMARK(BM_ChartSvg10000)->Unit(benchmark::kMillisecond);

}  // namespace
