// Round values for a chart's axis.
//
// An axis spans the data's range; its ticks are the multiples of a round
// step (1, 2 or 5 times a power of ten) that fall inside it, so that a
// reader sees 0, 5, 10 rather than 0.37, 4.91, 9.45. A range of no width
// (one point, or a flat series) is widened around its value first, so that
// every axis has a span and at least one tick.
#pragma once

#include <string>
#include <vector>

struct AxisTicks {
    double low = 0.0;   // the axis's ends: the data's range, widened when it had no width
    double high = 1.0;
    double step = 1.0;  // the distance between ticks
    std::vector<double> values;  // ascending, inside [low, high]
};

// The ticks for data from `low` to `high` (finite, low <= high), at most
// `most` of them (at least 2 is asked for; fewer are given when the range
// holds fewer multiples of the step chosen).
AxisTicks choose_ticks(double low, double high, int most);

// A tick's label: as many decimals as the step needs and no more ("2.5",
// "-10", "0"), or an exponent form ("1e+06", "2.5e-05") for very large or
// very small steps.
std::string tick_label(double value, double step);
