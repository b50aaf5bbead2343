// Running a table of cases (see table.h).
#include "batch/table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "batch/csv.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "batch/quoted.h"
#include "batch/report.h"
#include "batch/session.h"
#include "batch/stop_signals.h"
#include "engine/core/names.h"
#include "engine/solver/explanation.h"
#include "engine/solver/solve_record.h"

namespace {

constexpr size_t PROGRESS_FROM_ROWS = 1000;
constexpr size_t MAX_LINE_BYTES = 65536;  // a line of the table, its line end included
constexpr size_t OUTPUT_CHUNK = 65536;    // results are written in pieces of about this size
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

bool make_plan(const BatchOptions& options, const CsvRecord& names, Plan& plan, std::string& error) {
    for (const auto& raw : names) {
        std::string name = trimmed(raw);
        Variable* v = session_find(name);
        if (!v) {
            error = "unknown column '" + quoted_input(name) + "': no such variable on the variable sheet";
            return false;
        }
        for (Variable* seen : plan.inputs) {
            if (seen == v) {
                error = "column '" + quoted_input(name) + "' appears twice";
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
                error = "--columns: no variable named '" + quoted_input(name) + "' on the variable sheet";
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

// Every cell of a row must be a value a row may give.
bool check_cells(const Plan& plan, const CsvRecord& record, int line, std::string& error) {
    for (size_t c = 0; c < plan.inputs.size(); ++c) {
        if (!cell_acceptable(record[c])) {
            error = "line " + std::to_string(line) + ", column '" + quoted_input(plan.header[c]) + "': '" +
                    quoted_input(record[c]) + "' is not a number";
            return false;
        }
    }
    return true;
}

// Solves one row; the output values and the status are appended to its
// cells, which makes them the output record.
bool solve_row(const Plan& plan, CsvRecord& record, const SessionSnapshot& start) {
    session_restore(start);
    std::string status;
    size_t inputs = record.size();
    for (size_t c = 0; c < inputs && status.empty(); ++c) {
        std::string error;
        if (!session_enter_input(plan.inputs[c], trimmed(record[c]), error)) status = plan.header[c] + ": " + error;
    }
    bool solved = false;
    if (status.empty()) {
        session_solve();
        solved = last_solve.outcome == OUTCOME_SOLVED;
        if (!solved) {
            Explanation e = explain_last_solve();
            status = e.lines.empty() ? outcome_name(e.outcome) : terminal_text(e.lines[0], true);
        }
    }
    record.reserve(inputs + plan.outputs.size() + 1);
    for (Variable* v : plan.outputs) record.push_back(solved ? value_cell(v) : std::string());
    record.push_back(solved ? "OK" : status);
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

namespace {

// The file of rows, open for reading; stdin for "-".
class RowsFile {
public:
    explicit RowsFile(const std::string& path) : file_(path == "-" ? stdin : std::fopen(path.c_str(), "rb")) {}
    ~RowsFile() {
        if (file_ && file_ != stdin) std::fclose(file_);
    }
    RowsFile(const RowsFile&) = delete;
    RowsFile& operator=(const RowsFile&) = delete;
    std::FILE* get() const { return file_; }
    // A plain file can be read twice: once to check it, once to solve it.
    bool rereadable() const {
        struct stat info {};
        return file_ && fstat(fileno(file_), &info) == 0 && S_ISREG(info.st_mode) && std::ftell(file_) >= 0;
    }

private:
    std::FILE* file_;
};

// Where the results go: stdout, or the --output file, in pieces.
class Results {
public:
    explicit Results(const BatchOptions& options) : to_stdout_(options.output.empty()) {}
    bool open(const std::string& path, std::string& error) {
        if (to_stdout_) return true;
        if (!file_.open(path, OUTPUT_FIFO_WAIT_MS, error)) return false;
        if (file_.replacing()) StopSignals::note(quoted_input(path, 4096) + " is left as it was");
        return true;
    }
    // Adds the record; writes when a piece is full.
    bool add(const CsvRecord& record, std::string& error) {
        append_csv_line(pending_, record);
        return pending_.size() < OUTPUT_CHUNK || flush(error);
    }
    bool finish(std::string& error) {
        bool ok = flush(error) && (to_stdout_ || file_.commit(error));
        StopSignals::note("");
        return ok;
    }

private:
    bool flush(std::string& error) {
        bool ok = to_stdout_ ? write_stdout(pending_) : file_.write(pending_, error);
        pending_.clear();
        if (!ok && to_stdout_) error.clear();  // write_stdout has said why
        return ok;
    }
    bool to_stdout_;
    OutputFile file_;
    std::string pending_;
};

// Reads the header and, past it, checks every row's shape and cells:
// the number of rows, or -1 with the reason in `error`.
long check_rows(CsvReader& reader, const Plan& plan, std::string& error) {
    CsvRecord record;
    long rows = 0;
    int result = reader.next(record, error);  // the header
    if (result != CSV_RECORD) return -1;
    while ((result = reader.next(record, error)) == CSV_RECORD) {
        if (!check_cells(plan, record, reader.line(), error)) return -1;
        ++rows;
    }
    return result == CSV_ERROR ? -1 : rows;
}

}  // namespace

int run_table(const BatchOptions& options, const char* program) {
    auto fail = [&](const std::string& reason) {
        std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
        return BATCH_ERROR;
    };
    std::string error;
    const std::string rows_name = options.rows == "-" ? std::string("stdin") : quoted_input(options.rows, 4096);
    RowsFile rows(options.rows);
    if (!rows.get()) return fail(rows_name + ": " + std::strerror(errno));
    bool checked = rows.rereadable();
    long origin = checked ? std::ftell(rows.get()) : 0;
    CsvReader reader(rows.get(), MAX_LINE_BYTES);
    CsvRecord header;
    int first = reader.next(header, error);
    if (first == CSV_ERROR) return fail(rows_name + ": " + error);
    if (first == CSV_END) return fail(rows_name + ": empty file: a header line of variable names is needed");

    for (const auto& [name, value] : options.sets) {
        Variable* v = session_find(name);
        if (!v) return fail("no variable named '" + quoted_input(name) + "' on the variable sheet");
        if (!session_enter_input(v, value, error))
            return fail("--set " + quoted_input(name) + "=" + quoted_input(value) + ": " + error);
    }
    Plan plan;
    if (!make_plan(options, header, plan, error)) return fail(rows_name + ": " + error);

    // A plain file is checked whole before the first solve, so that a bad
    // file gives one error and no output; a stream is checked row by row.
    long total = 0;
    CsvReader again(rows.get(), MAX_LINE_BYTES);
    if (checked) {
        if (std::fseek(rows.get(), origin, SEEK_SET) != 0) return fail(rows_name + ": " + std::strerror(errno));
        CsvReader checker(rows.get(), MAX_LINE_BYTES);
        total = check_rows(checker, plan, error);
        if (total < 0) return fail(rows_name + ": " + error);
        if (std::fseek(rows.get(), origin, SEEK_SET) != 0 || again.next(header, error) != CSV_RECORD)
            return fail(rows_name + ": " + (error.empty() ? std::string(std::strerror(errno)) : error));
    }
    Results results(options);
    auto output_failed = [&] { return error.empty() ? BATCH_ERROR : fail(quoted_input(options.output, 4096) + ": " + error); };
    if (!results.open(options.output, error) || !results.add(plan.header, error)) return output_failed();

    SessionSnapshot start = session_snapshot();
    bool progress = checked && static_cast<size_t>(total) >= PROGRESS_FROM_ROWS && isatty(STDERR_FILENO);
    size_t step = static_cast<size_t>(total) / 100 + 1;
    int failures = 0;
    CsvReader& rows_reader = checked ? again : reader;
    CsvRecord record;
    size_t done = 0;
    int result;
    while ((result = rows_reader.next(record, error)) == CSV_RECORD) {
        int line = rows_reader.line();
        if (!checked && !check_cells(plan, record, line, error)) return fail(rows_name + ": " + error);
        if (rows_reader.cut_short())
            std::fprintf(stderr, "%s: %s line %d: no line end: the row is read as it stands, it may be cut short\n",
                         program, rows_name.c_str(), line);
        // Each row's cells are read once, so the row becomes its output record.
        if (!solve_row(plan, record, start)) {
            ++failures;
            if (progress) std::fputc('\n', stderr);
            std::fprintf(stderr, "%s: %s line %d: %s\n", program, rows_name.c_str(), line, record.back().c_str());
        }
        if (!results.add(record, error)) return output_failed();
        ++done;
        if (progress && (done % step == 0 || done == static_cast<size_t>(total))) draw_progress_bar(done, total);
    }
    if (result == CSV_ERROR) return fail(rows_name + ": " + error);
    if (!results.finish(error)) return output_failed();
    return failures ? BATCH_UNSOLVED : BATCH_OK;
}
