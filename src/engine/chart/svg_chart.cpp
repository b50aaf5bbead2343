// Writing a line chart as SVG (see svg_chart.h).
#include "engine/chart/svg_chart.h"

#include <charconv>
#include <cmath>

#include "engine/chart/ticks.h"

namespace {

// The plot area inside the document.
constexpr double LEFT = 80, RIGHT = SVG_WIDTH - 30, TOP = 50, BOTTOM = SVG_HEIGHT - 60;
// Series s takes COLOURS[s % COLOUR_COUNT] for both its lines and its legend entry, so the two
// match. A ninth series repeats the first colour.
constexpr const char* COLOURS[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};
constexpr int COLOUR_COUNT = sizeof COLOURS / sizeof COLOURS[0];

// Text for XML: the five special characters as entities, and control
// characters (which XML 1.0 does not allow) dropped.
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // The cast lets bytes of 0x80 and above pass as text, since they are negative where
            // char is signed; this keeps UTF-8 sequences whole. Bytes below 0x20 and 0x7F are
            // dropped.
            if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;
        }
    }
    return out;
}

// A coordinate to a hundredth of a unit.
std::string number(double value) {
    char text[32];
    // Fixed form with two decimals, e.g. 80 gives "80.00". to_chars writes no terminator, so the
    // string is built from the range it reports.
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

// Linear map from the ticks' range onto the plot area: x.low lands at LEFT (80) and x.high at
// RIGHT (770). choose_ticks widens a range of no width, so the divisor is not zero for finite
// data.
double to_x(double value, const AxisTicks& x) { return LEFT + (value - x.low) / (x.high - x.low) * (RIGHT - LEFT); }
// The y axis is flipped because SVG's y grows downward: y.low lands at BOTTOM (440) and y.high at
// TOP (50).
double to_y(double value, const AxisTicks& y) { return BOTTOM - (value - y.low) / (y.high - y.low) * (BOTTOM - TOP); }

// `extra` goes in as raw attribute text after the anchor and is not escaped; `text` is.
void append_text(std::string& out, double x, double y, const char* anchor, const std::string& text,
                 const std::string& extra = "") {
    out += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           escaped(text) + "</text>\n";
}

// Tick marks stand 5 units outside the frame. x labels sit 20 below it; y labels end 8 left of it
// and are lowered 4 to sit about level with their tick. The y title is drawn only for a single
// series, rotated about its own point; with more series, append_legend names them.
void append_axes(std::string& out, const ChartData& data, const AxisTicks& x, const AxisTicks& y) {
    out += "<g class=\"axes\" stroke=\"#444\" fill=\"none\">\n";
    out += "<rect x=\"" + number(LEFT) + "\" y=\"" + number(TOP) + "\" width=\"" + number(RIGHT - LEFT) +
           "\" height=\"" + number(BOTTOM - TOP) + "\"/>\n";
    for (double v : x.values)
        out += "<line x1=\"" + number(to_x(v, x)) + "\" y1=\"" + number(BOTTOM) + "\" x2=\"" + number(to_x(v, x)) +
               "\" y2=\"" + number(BOTTOM + 5) + "\"/>\n";
    for (double v : y.values)
        out += "<line x1=\"" + number(LEFT - 5) + "\" y1=\"" + number(to_y(v, y)) + "\" x2=\"" + number(LEFT) +
               "\" y2=\"" + number(to_y(v, y)) + "\"/>\n";
    out += "</g>\n<g class=\"labels\" fill=\"#000\">\n";
    for (double v : x.values) append_text(out, to_x(v, x), BOTTOM + 20, "middle", tick_label(v, x.step));
    for (double v : y.values) append_text(out, LEFT - 8, to_y(v, y) + 4, "end", tick_label(v, y.step));
    append_text(out, (LEFT + RIGHT) / 2, SVG_HEIGHT - 15, "middle", axis_title(data.x_name, data.x_unit));
    if (data.series.size() == 1) {
        double middle = (TOP + BOTTOM) / 2;
        append_text(out, 20, middle, "middle", axis_title(data.series[0].name, data.series[0].unit),
                    " transform=\"rotate(-90 20 " + number(middle) + ")\"");
    }
    out += "</g>\n";
}

void append_series(std::string& out, const ChartData& data, const AxisTicks& x, const AxisTicks& y) {
    for (size_t s = 0; s < data.series.size(); ++s) {
        const ChartSeries& series = data.series[s];
        out += "<g class=\"series\" stroke=\"" + std::string(COLOURS[s % COLOUR_COUNT]) +
               "\" fill=\"none\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        out += "<title>" + escaped(axis_title(series.name, series.unit)) + "</title>\n";
        // One polyline per run, so a gap or a turn back in x leaves no line across it.
        for (const ChartRun& run : chart_runs(data.x, series.y)) {
            out += "<polyline points=\"";
            for (size_t i = run.first; i <= run.last; ++i) {
                if (i > run.first) out += ' ';
                out += number(to_x(data.x[i], x)) + "," + number(to_y(series.y[i], y));
            }
            out += "\"/>\n";
        }
        out += "</g>\n";
    }
}

void append_legend(std::string& out, const ChartData& data) {
    // A single series needs no legend, since its name is the y title.
    if (data.series.size() < 2) return;
    out += "<g class=\"legend\">\n";
    for (size_t s = 0; s < data.series.size(); ++s) {
        // Rows go down 18 units apart from TOP + 16, inside the frame's top left. The sample line
        // at row - 4 sits about the middle of its text.
        double row = TOP + 16 + 18 * static_cast<double>(s);
        out += "<line x1=\"" + number(LEFT + 12) + "\" y1=\"" + number(row - 4) + "\" x2=\"" + number(LEFT + 36) +
               "\" y2=\"" + number(row - 4) + "\" stroke=\"" + COLOURS[s % COLOUR_COUNT] + "\" stroke-width=\"2\"/>\n";
        append_text(out, LEFT + 42, row, "start", axis_title(data.series[s].name, data.series[s].unit));
    }
    out += "</g>\n";
}

}  // namespace

std::string svg_chart(const ChartData& data) {
    double x_low = 0, x_high = 1, y_low = 0, y_high = 1;
    // With no point the range functions leave these 0 to 1 defaults in place, so the axes still
    // span 0 to 1.
    chart_x_range(data, x_low, x_high);
    chart_y_range(data, y_low, y_high);
    AxisTicks x = choose_ticks(x_low, x_high, 10);
    AxisTicks y = choose_ticks(y_low, y_high, 8);
    std::string title = data.title;
    // The built title goes only into the document's <title>. The visible heading is drawn only for
    // a title the data gives.
    if (title.empty()) {  // "payment, total against rate"
        for (size_t s = 0; s < data.series.size(); ++s) title += (s ? ", " : "") + data.series[s].name;
        title += " against " + data.x_name;
    }
    std::string out;
    // Room is guessed at about 16 bytes per point plus the fixed parts, to cut reallocations while
    // appending.
    out.reserve(4096 + data.x.size() * data.series.size() * 16);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(SVG_WIDTH) + "\" height=\"" +
           std::to_string(SVG_HEIGHT) + "\" viewBox=\"0 0 " + std::to_string(SVG_WIDTH) + " " +
           std::to_string(SVG_HEIGHT) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out += "<title>" + escaped(title) + "</title>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    if (!data.title.empty()) append_text(out, SVG_WIDTH / 2.0, 28, "middle", data.title, " font-size=\"16\"");
    // The order matters because later elements paint over earlier ones: curves over the frame,
    // then the legend over the curves.
    append_axes(out, data, x, y);
    append_series(out, data, x, y);
    append_legend(out, data);
    out += "</svg>\n";
    return out;
}
