// Generating the rows of sweeps (see sweep.h).
#include "batch/sweep.h"

#include <charconv>
#include <cmath>

#include "batch/quoted.h"
#include "batch/report.h"

namespace {

// The whole text as a finite number; false otherwise.
bool read_number(const std::string& text, double& number) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes no leading plus sign, so one is skipped here; a lone "+" still fails
    // on the first != last test.
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, number);
    // std::from_chars also reads "inf" and "nan", which isfinite turns down; end == last turns
    // down trailing text such as "3x".
    return error == std::errc() && end == last && first != last && std::isfinite(number);
}

std::vector<std::string> split(const std::string& text, char separator) {
    // The list starts with one part, so an empty text yields one empty part and "1::2" yields
    // three parts with an empty middle.
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == separator)
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    // Only spaces and tabs count as blanks, and an all-blank text gives an empty result.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool parse_sweep(const std::string& text, Sweep& sweep, std::string& error) {
    size_t equals = text.find('=');
    // Without '=' the parts come from an empty text (a single part), so the shape check below
    // fails and the name is the whole text.
    std::vector<std::string> parts = split(equals == std::string::npos ? std::string() : text.substr(equals + 1), ':');
    sweep.name = trimmed(text.substr(0, equals));
    bool shape = equals != std::string::npos && !sweep.name.empty() && (parts.size() == 3 || parts.size() == 4);
    // For "x = 1:10:5:log" the parts are "1", "10", "5" and "log" before trimming; a fourth part
    // other than log is refused.
    if (!shape || (parts.size() == 4 && trimmed(parts[3]) != "log")) {
        error = "--sweep needs NAME=FROM:TO:STEPS or NAME=FROM:TO:STEPS:log, not '" + quoted_input(text) + "'";
        return false;
    }
    sweep.log = parts.size() == 4;
    if (!read_number(trimmed(parts[0]), sweep.from) || !read_number(trimmed(parts[1]), sweep.to)) {
        error = "--sweep " + quoted_input(text) + ": FROM and TO must be numbers";
        return false;
    }
    std::string steps = trimmed(parts[2]);
    // This is an integer read, so "5.0", "+5" or a count beyond the field's range fails here.
    auto [end, failed] = std::from_chars(steps.data(), steps.data() + steps.size(), sweep.steps);
    if (failed != std::errc() || end != steps.data() + steps.size() || steps.empty() || sweep.steps < 2 ||
        sweep.steps > SWEEP_MAX_ROWS) {
        error = "--sweep " + quoted_input(text) + ": STEPS must be a whole number from 2 to " + std::to_string(SWEEP_MAX_ROWS);
        return false;
    }
    // sweep_values takes log10 of FROM and TO, so both must be above zero.
    if (sweep.log && (sweep.from <= 0 || sweep.to <= 0)) {
        error = "--sweep " + quoted_input(text) + ": a log sweep needs FROM and TO above zero";
        return false;
    }
    return true;
}

std::vector<double> sweep_values(const Sweep& sweep) {
    std::vector<double> values(sweep.steps);
    // STEPS is at least 2, so last is at least 1 and the division below never divides by zero.
    double last = static_cast<double>(sweep.steps - 1);
    double low = sweep.log ? std::log10(sweep.from) : sweep.from;
    double high = sweep.log ? std::log10(sweep.to) : sweep.to;
    for (long i = 0; i < sweep.steps; ++i) {
        // (high - low) * i / last, not i * step: 0:1:11 gives 0.3, not 0.30000000000000004.
        double at = low + (high - low) * static_cast<double>(i) / last;
        // For 1:100:3:log, low 0 and high 2 give at = 0, 1, 2 and values 1, 10, 100.
        values[i] = sweep.log ? std::pow(10.0, at) : at;
    }
    // The ends get the given numbers exactly, since pow(10, log10(x)) may miss x by a rounding.
    values.front() = sweep.from;
    values.back() = sweep.to;
    return values;
}

bool cross_with_sweeps(CsvTable& table, const std::vector<Sweep>& sweeps, std::string& error) {
    bool from_file = !table.records.empty();
    // Record 0 is the header; with no table, one empty base row is used, so the sweeps alone make
    // the grid.
    size_t file_rows = from_file ? table.records.size() - 1 : 1;
    // The count is kept in double so that a product of large STEPS cannot wrap; 2 file rows times
    // sweeps of 3 and 4 steps make 24 rows.
    double total = static_cast<double>(file_rows);
    for (const Sweep& s : sweeps) total *= static_cast<double>(s.steps);
    if (total > SWEEP_MAX_ROWS) {
        error = "--sweep: " + std::to_string(static_cast<long long>(total)) + " rows are too many (at most " +
                std::to_string(SWEEP_MAX_ROWS) + ")";
        return false;
    }
    std::vector<std::vector<std::string>> cells;  // each sweep's values as cells
    for (const Sweep& s : sweeps) {
        cells.emplace_back();
        for (double v : sweep_values(s)) cells.back().push_back(number_text(v));
    }
    CsvTable out;
    out.records.push_back(from_file ? table.records[0] : CsvRecord());
    out.lines.push_back(from_file ? table.lines[0] : 1);
    for (const Sweep& s : sweeps) out.records[0].push_back(s.name);
    std::vector<size_t> at(sweeps.size());  // the grid's position, an odometer
    for (size_t r = 0; r < file_rows; ++r) {
        const CsvRecord base = from_file ? table.records[r + 1] : CsvRecord();
        int line = from_file ? table.lines[r + 1] : 0;
        for (;;) {
            CsvRecord record = base;
            for (size_t k = 0; k < sweeps.size(); ++k) record.push_back(cells[k][at[k]]);
            out.records.push_back(std::move(record));
            out.lines.push_back(from_file ? line : static_cast<int>(out.records.size()));
            size_t k = sweeps.size();
            while (k > 0 && ++at[k - 1] == cells[k - 1].size()) at[--k] = 0;
            if (k == 0) break;
        }
    }
    table = std::move(out);
    return true;
}
