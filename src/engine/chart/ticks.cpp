// Choosing round tick values (see ticks.h).
#include "engine/chart/ticks.h"

#include <cmath>
#include <cstdio>

namespace {

// The largest round step (1, 2 or 5 times a power of ten) not above `raw`.
double round_step_below(double raw) {
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    static const double multiples[] = {5.0, 2.0, 1.0};
    for (double m : multiples)
        if (m * power <= raw * (1 + 1e-12)) return m * power;
    return power;
}

// The smallest round step not below `raw`.
double round_step(double raw) {
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    static const double multiples[] = {1.0, 2.0, 5.0, 10.0};
    for (double m : multiples)
        if (m * power >= raw * (1 - 1e-12)) return m * power;
    return 10.0 * power;
}

// A range of no width, widened around its value by a tenth of it (or by
// one around zero).
void widen(double& low, double& high) {
    double half = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
    low -= half;
    high += half;
}

}  // namespace

AxisTicks choose_ticks(double low, double high, int most) {
    AxisTicks ticks;
    if (most < 2) most = 2;
    if (!(high > low)) widen(low, high);
    ticks.low = low;
    ticks.high = high;
    // The finest round step whose multiples inside the range are no more
    // than `most`.
    ticks.step = round_step_below((high - low) / (most - 1));
    for (;;) {
        double first = std::ceil(low / ticks.step - 1e-9);
        double last = std::floor(high / ticks.step + 1e-9);
        if (last - first + 1 <= most) {
            ticks.values.clear();
            for (double k = first; k <= last; ++k) {
                double value = k * ticks.step;
                ticks.values.push_back(std::fabs(value) < ticks.step * 1e-9 ? 0.0 : value);
            }
            return ticks;
        }
        ticks.step = round_step(ticks.step * 1.5);
    }
}

std::string tick_label(double value, double step) {
    char text[32];
    if (std::fabs(value) < step * 1e-9) value = 0.0;  // never "-0"
    double magnitude = std::fmax(std::fabs(value), step);
    if (magnitude >= 1e6 || step < 1e-4) {
        // Digits enough for the step, counted from the value's first digit.
        int digits = static_cast<int>(std::floor(std::log10(magnitude)) - std::floor(std::log10(step)));
        if (digits < 0) digits = 0;
        if (digits > 15) digits = 15;
        std::snprintf(text, sizeof text, "%.*g", digits + 1, value);
    } else {
        int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
        // A step of 2.5 (never chosen, but a caller's) still shows its half.
        while (decimals < 15 && std::fabs(std::round(step * std::pow(10.0, decimals)) - step * std::pow(10.0, decimals)) > 1e-6)
            ++decimals;
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    }
    return text;
}
