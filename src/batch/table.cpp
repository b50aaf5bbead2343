// Running a table of cases (see table.h).
#include "batch/table.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "batch/csv.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "batch/plot.h"
#include "batch/report.h"
#include "batch/session.h"
#include "batch/sweep.h"
#include "engine/core/names.h"
#include "engine/solver/explanation.h"
#include "engine/solver/solve_record.h"

namespace {

constexpr size_t PROGRESS_FROM_ROWS = 1000;
constexpr int PROGRESS_WIDTH = 40;

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A cell must be empty, a number, or a symbolic value ("'" and a name).
bool cell_acceptable(const std::string& cell) {
    std::string text = trimmed(cell);
    if (text.empty()) return true;
    if (text[0] == '\'') {
        std::string name = text.substr(1);
        return !name.empty() && name.find(' ') == std::string::npos;
    }
    const char* first = text.data();
    if (*first == '+') ++first;
    double number;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

struct Plan {
    std::vector<Variable*> inputs;
    std::vector<Variable*> outputs;
    CsvRecord header;
};

bool make_plan(const BatchOptions& options, const CsvTable& table, Plan& plan, std::string& error) {
    const CsvRecord& names = table.records[0];
    for (const auto& raw : names) {
        std::string name = trimmed(raw);
        Variable* v = session_find(name);
        if (!v) {
            error = "unknown column '" + name + "': no such variable on the variable sheet";
            return false;
        }
        for (Variable* seen : plan.inputs) {
            if (seen == v) {
                error = "column '" + name + "' appears twice";
                return false;
            }
        }
        plan.inputs.push_back(v);
        plan.header.push_back(name);
    }
    if (options.columnsGiven) {
        for (const auto& name : options.columns) {
            Variable* v = session_find(name);
            if (!v) {
                error = "--columns: no variable named '" + name + "' on the variable sheet";
                return false;
            }
            plan.outputs.push_back(v);
        }
    } else {
        for (Variable* v : session_variables()) {
            bool is_input = false;
            for (Variable* input : plan.inputs) is_input = is_input || input == v;
            if (!is_input) plan.outputs.push_back(v);
        }
    }
    for (Variable* v : plan.outputs) plan.header.push_back(report_variable(v).name);
    plan.header.push_back("status");
    return true;
}

// The first cell of the row that is not a number, as a status; empty when
// every cell is acceptable.
std::string bad_cell(const Plan& plan, const CsvRecord& record) {
    for (size_t c = 0; c < plan.inputs.size() && c < record.size(); ++c)
        if (!cell_acceptable(record[c])) return "column '" + plan.header[c] + "': '" + record[c] + "' is not a number";
    return {};
}

// "OK" when the solve succeeded, every active rule holds and every
// requested output was computed; otherwise what went wrong, in one line.
std::string row_status(const Plan& plan) {
    BatchResult result = batch_result();
    std::string kept, missing;
    for (Variable* v : session_variables())
        if (value_origin(v) == "kept guess") kept += (kept.empty() ? "" : ", ") + report_variable(v).name;
    for (Variable* v : plan.outputs) {
        std::string origin = value_origin(v);
        if (origin != "computed" && origin != "iterated guess" && origin != "input")
            missing += (missing.empty() ? "" : ", ") + report_variable(v).name;
    }
    if (result.complete && missing.empty()) return "OK";
    const auto& lines = result.explanation.lines;
    std::string status =
        lines.empty() ? std::string(outcome_name(result.explanation.outcome)) : terminal_text(lines[0], true);
    if (!kept.empty()) status += " Kept guess: " + kept + ".";
    if (result.complete) status = "Incomplete: not computed: " + missing + ".";
    return status;
}

// Solves one row; the output values and the status are appended to its
// cells, which makes them the output record.
bool solve_row(const Plan& plan, CsvRecord& record, const SessionSnapshot& start) {
    session_restore(start);
    // A bad cell fails its own row only: the table is a sweep of cases.
    std::string status = bad_cell(plan, record);
    size_t inputs = record.size();
    for (size_t c = 0; c < inputs && status.empty(); ++c) {
        std::string error;
        if (!session_enter_input(plan.inputs[c], trimmed(record[c]), error)) status = plan.header[c] + ": " + error;
    }
    bool solved = false;
    if (status.empty()) {
        session_solve();
        status = row_status(plan);
        solved = status == "OK";
    }
    record.reserve(inputs + plan.outputs.size() + 1);
    for (Variable* v : plan.outputs) record.push_back(solved ? value_cell(v) : std::string());
    record.push_back(status);
    return solved;
}

void draw_progress_bar(size_t done, size_t total) {
    int filled = static_cast<int>(done * PROGRESS_WIDTH / total);
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", filled, "########################################",
                 PROGRESS_WIDTH - filled, "", done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

int run_table(const BatchOptions& options, const char* program) {
    auto fail = [&](const std::string& reason) {
        std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
        return BATCH_ERROR;
    };
    std::string bytes, error;
    // Without a file of rows (--solve with --sweep) the sweeps make them all.
    const std::string& rows_name =
        options.rows.empty() ? std::string("--sweep") : options.rows == "-" ? std::string("stdin") : options.rows;
    CsvTable table;
    if (!options.rows.empty()) {
        if (!read_whole_file(options.rows, bytes, error)) return fail(rows_name + ": " + error);
        if (!csv_parse(bytes, table, error)) return fail(rows_name + ": " + error);
        if (table.records.empty()) return fail(rows_name + ": empty file: a header line of variable names is needed");
    }
    if (!options.sweeps.empty() && !cross_with_sweeps(table, options.sweeps, error)) return fail(error);

    for (const auto& [name, value] : options.sets) {
        Variable* v = session_find(name);
        if (!v) return fail("no variable named '" + name + "' on the variable sheet");
        if (!session_enter_input(v, value, error)) return fail("--set " + name + "=" + value + ": " + error);
    }
    Plan plan;
    if (!make_plan(options, table, plan, error)) return fail(rows_name + ": " + error);
    TablePlot plot;
    if (!plot_begin(options.plot, plan.header, plot, error)) return fail(error);

    SessionSnapshot start = session_snapshot();
    size_t total = table.records.size() - 1;
    bool progress = total >= PROGRESS_FROM_ROWS && isatty(STDERR_FILENO);
    size_t step = total / 100 + 1;
    // A chart on standard output takes the place of the CSV there.
    bool to_stdout = (options.output.empty() || options.output == "-") && !plot_takes_stdout(options.plot);
    bool to_file = !to_stdout && !options.output.empty() && options.output != "-";
    std::string out = csv_line(plan.header);
    int failures = 0;
    for (size_t r = 1; r <= total; ++r) {
        // Each row's cells are read once, so the row becomes its output record.
        CsvRecord& record = table.records[r];
        if (!solve_row(plan, record, start)) {
            ++failures;
            if (progress) std::fputc('\n', stderr);
            std::fprintf(stderr, "%s: %s line %d: %s\n", program, rows_name.c_str(), table.lines[r],
                         record.back().c_str());
        }
        plot_add(plot, record);
        if (to_stdout || to_file) append_csv_line(out, record);
        if (to_stdout && out.size() >= 65536) {
            if (!write_stdout(out)) return BATCH_ERROR;
            out.clear();
        }
        if (progress && (r % step == 0 || r == total)) draw_progress_bar(r, total);
    }
    if (to_stdout) {
        if (!write_stdout(out)) return BATCH_ERROR;
    } else if (to_file && !write_file_atomically(options.output, out, error)) {
        return fail(options.output + ": " + error);
    }
    if (!plot_finish(plot, program)) return BATCH_ERROR;
    return failures ? BATCH_UNSOLVED : BATCH_OK;
}
