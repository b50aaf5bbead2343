// Drawing a solved table (see plot.h).
#include "batch/plot.h"

#include <langinfo.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "batch/batch_main.h"
#include "batch/output_file.h"
#include "batch/quoted.h"
#include "batch/report.h"
#include "batch/session.h"
#include "batch/terminal_size.h"
#include "engine/chart/cell_chart.h"
#include "engine/chart/svg_chart.h"

namespace {

// A NaN marks a point with no value: an empty, symbolic or unreadable cell, or a y of a row that
// did not solve.
constexpr double GAP = std::numeric_limits<double>::quiet_NaN();
// ANSI foreground colours; a series past the sixth takes the colour of its index modulo 6.
constexpr const char* SERIES_COLOURS[] = {"\033[34m", "\033[31m", "\033[32m", "\033[35m", "\033[36m", "\033[33m"};
constexpr const char* COLOUR_OFF = "\033[0m";

// Only spaces and tabs are trimmed; a text of nothing else becomes empty.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A cell as a number: GAP when it is empty, symbolic or no number.
double cell_number(const std::string& cell) {
    std::string text = trimmed(cell);
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading '+', so it is skipped here: "+2" reads as 2, while "+" alone is
    // left empty and is a gap.
    if (first != last && *first == '+') ++first;
    double number;
    auto [end, error] = std::from_chars(first, last, number);
    // The whole trimmed text must be a number: "1.5x" and "'abc" are gaps, as is an empty cell.
    return error == std::errc() && end == last && first != last ? number : GAP;
}

// The column of the header that holds the variable named.
bool find_column(const std::string& name, const CsvRecord& header, size_t& column, std::string& error) {
    // Columns are matched by the variable session_find resolves their header to, not by comparing
    // text; the loop's c + 1 bound leaves out the last column, the status.
    Variable* v = session_find(name);
    if (!v) {
        error = "--plot: no variable named '" + quoted_input(name) + "' on the variable sheet";
        return false;
    }
    for (size_t c = 0; c + 1 < header.size(); ++c) {
        if (session_find(trimmed(header[c])) == v) {
            column = c;
            return true;
        }
    }
    error = "--plot: '" + quoted_input(name) + "' is not a column of the table (--columns leaves it out)";
    return false;
}

// The model's first comment line (a rule-sheet row that starts with a
// quote), without the quote.
std::string model_title() {
    // Only the text's first character is tested for the quote, so a rule whose text is empty is
    // passed over.
    for (const RuleReport& rule : report_rules())
        if (!rule.text.empty() && rule.text[0] == '"') return trimmed(rule.text.substr(1));
    return {};
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Colour only when standard output is a terminal, NO_COLOR is unset or empty, and TERM is not
// "dumb".
bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(no_colour && *no_colour) && !(term && std::strcmp(term, "dumb") == 0);
}

// The chart's lines, each series' cells in its colour when `colour`.
std::string chart_output(const ChartGrid& grid, bool colour) {
    std::string out;
    for (int r = 0; r < grid.rows; ++r) {
        int end = grid.cols;
        while (end > 0 && grid.at(end - 1, r).ch == U' ') --end;
        // -1 stands for uncoloured; a colour code is written only where the series changes, and a
        // reset closes a line that ended in a colour.
        int painted = -1;
        for (int c = 0; c < end; ++c) {
            const ChartCell& cell = grid.at(c, r);
            if (colour && cell.series != painted) {
                out += cell.series < 0 ? COLOUR_OFF : SERIES_COLOURS[cell.series % 6];
                painted = cell.series;
            }
            out += utf8_char(cell.ch);
        }
        if (painted >= 0) out += COLOUR_OFF;
        out += '\n';
    }
    return out;
}

// The chart's texts in ASCII look-alikes, for a terminal that is not UTF-8.
ChartData ascii_texts(ChartData data) {
    // The texts are taken from UTF-8 to code page 437 by session_cp437, then to ASCII by
    // terminal_text; the data is a copy, so the UTF-8 texts kept for the SVG are untouched.
    auto ascii = [](std::string& text) { text = terminal_text(session_cp437(text), false); };
    ascii(data.title);
    ascii(data.x_name);
    ascii(data.x_unit);
    for (ChartSeries& s : data.series) {
        ascii(s.name);
        ascii(s.unit);
    }
    return data;
}

}  // namespace

bool plot_begin(const PlotRequest& request, const CsvRecord& header, TablePlot& plot, std::string& error) {
    plot.active = !request.x.empty();
    if (!plot.active) return true;
    plot.request = request;
    // The status is the header's last column, the same column find_column skips.
    plot.status_column = header.size() - 1;
    if (!find_column(request.x, header, plot.x_column, error)) return false;
    // The axis takes the variable's reported name and unit (the display unit when it has one), not
    // the header's text.
    VariableReport x = report_variable(session_find(request.x));
    plot.data.title = model_title();
    plot.data.x_name = x.name;
    plot.data.x_unit = x.unit;
    for (const auto& name : request.y) {
        size_t column;
        if (!find_column(name, header, column, error)) return false;
        VariableReport y = report_variable(session_find(name));
        plot.y_columns.push_back(column);
        plot.data.series.push_back({y.name, y.unit, {}});
    }
    return true;
}

void plot_add(TablePlot& plot, const CsvRecord& record) {
    if (!plot.active) return;
    // A row that did not solve still adds its x, with every y a gap, so each series keeps one
    // point per row.
    bool solved = record[plot.status_column] == "OK";
    plot.data.x.push_back(cell_number(record[plot.x_column]));
    for (size_t k = 0; k < plot.y_columns.size(); ++k)
        plot.data.series[k].y.push_back(solved ? cell_number(record[plot.y_columns[k]]) : GAP);
}

bool plot_takes_stdout(const PlotRequest& request) {
    // A --plot-size (cols above 0) draws even when standard output is not a terminal.
    return !request.x.empty() && (request.cols > 0 || isatty(STDOUT_FILENO));
}

bool plot_finish(const TablePlot& plot, const char* program) {
    if (!plot.active) return true;
    if (plot_takes_stdout(plot.request)) {
        int cols = plot.request.cols, rows = plot.request.rows;
        // Without --plot-size the terminal gives the size, less one row so the prompt does not
        // scroll the chart's top away.
        if (cols == 0) {
            terminal_size(STDOUT_FILENO, cols, rows);
            rows -= 1;  // a line for the shell's prompt
        }
        bool utf8 = locale_is_utf8();
        ChartGrid grid = utf8 ? draw_chart(plot.data, cols, rows, DotStyle::Braille)
                              : draw_chart(ascii_texts(plot.data), cols, rows, DotStyle::Ascii);
        if (!write_stdout(chart_output(grid, colour_wanted()))) return false;
    }
    // The SVG is written whether or not the chart took standard output; a failure is reported here
    // and makes the result false.
    if (!plot.request.file.empty()) {
        std::string error;
        if (!write_file_atomically(plot.request.file, svg_chart(plot.data), error)) {
            std::fprintf(stderr, "%s: %s: %s\n", program, plot.request.file.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}
