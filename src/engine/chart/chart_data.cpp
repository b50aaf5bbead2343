// Ranges and unbroken stretches of a chart's data (see chart_data.h).
#include "engine/chart/chart_data.h"

#include <algorithm>
#include <cmath>

namespace {

// Callers pass an index below x.size(). The test against y.size() turns a series shorter than x
// into a gap at its end instead of a read past it. NaN or an infinity in either column also makes
// a gap.
bool is_point(const std::vector<double>& x, const std::vector<double>& y, size_t i) {
    return i < y.size() && std::isfinite(x[i]) && std::isfinite(y[i]);
}

// The first value sets both ends, so the caller's low and high are overwritten only once a point
// exists. With no point they keep whatever they held.
void extend(double value, bool& any, double& low, double& high) {
    if (!any) {
        low = high = value;
        any = true;
    } else {
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

}  // namespace

std::string axis_title(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + " (" + unit + ")";
}

// An x counts only where some series has a point at that index, so an x whose every y is missing
// does not stretch the axis.
bool chart_x_range(const ChartData& data, double& low, double& high) {
    bool any = false;
    for (const auto& s : data.series)
        for (size_t i = 0; i < data.x.size(); ++i)
            if (is_point(data.x, s.y, i)) extend(data.x[i], any, low, high);
    return any;
}

bool chart_y_range(const ChartData& data, double& low, double& high) {
    bool any = false;
    for (const auto& s : data.series)
        for (size_t i = 0; i < data.x.size(); ++i)
            if (is_point(data.x, s.y, i)) extend(s.y[i], any, low, high);
    return any;
}

std::vector<ChartRun> chart_runs(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<ChartRun> runs;
    int direction = 0;  // the sign of x's first move: +1 or -1
    bool open = false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!is_point(x, y, i)) {
            open = false;
            continue;
        }
        if (open) {
            // Any gap closes the run, so runs.back().last is always the previous index here.
            double step = x[i] - x[runs.back().last];
            int sign = step > 0 ? 1 : step < 0 ? -1 : 0;
            // The direction is fixed by the first non-zero move in the whole series and is not
            // reset at a gap. E.g. x = 1, 2, 3, 1, 2, 3 gives runs [0, 2] and [3, 5], because the
            // move from 3 to 1 goes against +1. An equal x extends the run.
            if (direction == 0) direction = sign;
            if (sign == 0 || sign == direction) {
                runs.back().last = i;
                continue;
            }
        }
        runs.push_back({i, i});
        open = true;
    }
    return runs;
}
