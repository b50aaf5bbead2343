// Tick choice: round values inside the data's range, for ordinary,
// negative, tiny and huge ranges, a single point and a range of no width;
// and the labels those ticks get.
#include "engine/chart/ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The range comes back unchanged. Ticks are multiples of a round step inside it, no more than
// `most` of them. For example, 1..12 with at most 6 ticks gives a step of 2 and the ticks 2 to 12.
TEST(ChartTicks, RoundValuesInsideTheRange) {
    const struct {
        double low, high;
        int most;
        std::vector<double> values;
    } cases[] = {
        {1, 12, 6, {2, 4, 6, 8, 10, 12}},
        {0, 1, 6, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {643.28, 2057.23, 5, {1000, 1500, 2000}},
        {-7.3, 4.1, 5, {-5, 0}},        // negative: multiples of 5 through zero
        {-7.3, 4.1, 8, {-6, -4, -2, 0, 2, 4}},
        {-0.003, -0.0011, 3, {-0.003, -0.002}},
        {1e6, 9.5e6, 5, {2e6, 4e6, 6e6, 8e6}},
        {0.37, 9.45, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        AxisTicks t = choose_ticks(c.low, c.high, c.most);
        std::string label = std::to_string(c.low) + ".." + std::to_string(c.high);
        EXPECT_EQ(t.low, c.low) << label;
        EXPECT_EQ(t.high, c.high) << label;
        ASSERT_EQ(t.values.size(), c.values.size()) << label;
        // The tolerance scales with the step, so tiny and huge ranges are judged alike.
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_NEAR(t.values[k], c.values[k], 1e-12 * t.step) << label;
        EXPECT_LE(static_cast<int>(t.values.size()), c.most) << label;
    }
}

// A range of no width is widened by a tenth of the value's size on each side. So 1199.1 gives
// ±119.91, and zero, which has no size, gives ±1.
TEST(ChartTicks, ARangeOfNoWidthIsWidenedAroundItsValue) {
    const struct {
        double value;
        double low, high;
    } cases[] = {
        {5, 4.5, 5.5},       // a single point, or a flat series
        {-20, -22, -18},
        {0, -1, 1},          // zero has no tenth: one either side
        {1199.1, 1079.19, 1319.01},
    };
    for (const auto& c : cases) {
        AxisTicks t = choose_ticks(c.value, c.value, 5);
        EXPECT_NEAR(t.low, c.low, 1e-9) << c.value;
        EXPECT_NEAR(t.high, c.high, 1e-9) << c.value;
        ASSERT_FALSE(t.values.empty()) << c.value;
        for (double v : t.values) {
            EXPECT_GE(v, t.low) << c.value;
            EXPECT_LE(v, t.high) << c.value;
            // std::remainder near zero shows that each tick is a whole multiple of the step.
            EXPECT_NEAR(std::remainder(v, t.step), 0.0, 1e-9 * t.step) << c.value << ": " << v << " is not round";
        }
    }
    // The range 0..0 becomes -1..1 with a step of 0.5.
    EXPECT_EQ(choose_ticks(0, 0, 5).values, (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
}

// The step sets how many decimals a label shows. Rounding noise and negative zero print as "0.0".
// Very large or very small values switch to exponent form.
TEST(ChartTicks, LabelsShowTheDigitsTheStepNeeds) {
    const struct {
        double value, step;
        const char* label;
    } cases[] = {
        {10, 5, "10"},      {2.5, 0.5, "2.5"},   {0.6000000000000001, 0.2, "0.6"}, {-0.0, 0.5, "0.0"}, {-1e-17, 0.1, "0.0"},
        {-10, 5, "-10"},    {0.05, 0.05, "0.05"}, {2e6, 2e6, "2e+06"},            {2.5e6, 5e5, "2.5e+06"},
        {2.5e-5, 5e-6, "2.5e-05"}, {1500, 500, "1500"},
    };
    for (const auto& c : cases) EXPECT_EQ(tick_label(c.value, c.step), c.label) << c.value << " step " << c.step;
}

}  // namespace
