// Reading the plot options (see plot_options.h).
#include "batch/plot_options.h"

#include <charconv>

#include "batch/quoted.h"
#include "engine/chart/cell_chart.h"

namespace {

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text as a whole number; false otherwise.
bool read_whole(const std::string& text, int& number) {
    // The whole text must be read: "80 " and "" are refused; a leading '-' is read, and the size
    // limits below then refuse it.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

bool parse_plot_columns(const std::string& text, PlotRequest& plot, std::string& error) {
    // Only the first colon splits: "t:a, b" gives x "t" and y "a" and "b"; with no colon y stays
    // empty and the text is refused below.
    size_t colon = text.find(':');
    plot.x = trimmed(text.substr(0, colon));
    plot.y.clear();
    if (colon != std::string::npos) {
        // A comma is appended so that the last name ends at a comma like the others and is taken
        // by the same loop.
        std::string rest = text.substr(colon + 1) + ",";
        for (size_t start = 0, comma; (comma = rest.find(',', start)) != std::string::npos; start = comma + 1)
            plot.y.push_back(trimmed(rest.substr(start, comma - start)));
    }
    bool named = !plot.x.empty() && !plot.y.empty();
    // A y name with a colon is refused, so "a:b:c" (y "b:c") fails, as do empty names such as in
    // "t:a,,b".
    for (const auto& name : plot.y) named = named && !name.empty() && name.find(':') == std::string::npos;
    if (!named) {
        error = "--plot needs X:Y or X:Y,Y2,..., variable names, not '" + quoted_input(text) + "'";
        // x is cleared on failure so the request reads as no --plot at all.
        plot.x.clear();
        return false;
    }
    return true;
}

bool parse_plot_size(const std::string& text, PlotRequest& plot, std::string& error) {
    // The first 'x' or 'X' splits: "80x24" gives 80 columns and 24 rows; on failure the request
    // keeps its earlier size.
    size_t by = text.find_first_of("xX");
    int cols = 0, rows = 0;
    if (by == std::string::npos || !read_whole(text.substr(0, by), cols) || !read_whole(text.substr(by + 1), rows) ||
        cols < CHART_MIN_COLS || rows < CHART_MIN_ROWS || cols > CHART_MAX_COLS || rows > CHART_MAX_ROWS) {
        error = "--plot-size needs COLSxROWS from " + std::to_string(CHART_MIN_COLS) + "x" +
                std::to_string(CHART_MIN_ROWS) + " to " + std::to_string(CHART_MAX_COLS) + "x" +
                std::to_string(CHART_MAX_ROWS) + ", not '" + quoted_input(text) + "'";
        return false;
    }
    plot.cols = cols;
    plot.rows = rows;
    return true;
}
