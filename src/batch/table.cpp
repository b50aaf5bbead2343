// Running a table of cases (see table.h).
#include "batch/table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "batch/csv.h"
#include "batch/options.h"
#include "batch/output_file.h"
#include "batch/plot.h"
#include "batch/quoted.h"
#include "batch/report.h"
#include "batch/session.h"
#include "batch/stop_signals.h"
#include "batch/sweep.h"
#include "engine/core/names.h"
#include "engine/solver/block_solve.h"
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
    for (Variable* v : plan.outputs) plan.header.push_back(variable_name(v));
    plan.header.push_back("status");
    return true;
}

// The first cell of the row that is not a number, as a status; empty when
// every cell is acceptable.
std::string bad_cell(const Plan& plan, const CsvRecord& record) {
    for (size_t c = 0; c < plan.inputs.size() && c < record.size(); ++c)
        if (!cell_acceptable(record[c])) return "column '" + quoted_input(plan.header[c]) + "': '" + quoted_input(record[c]) + "' is not a number";
    return {};
}

// "OK" when the solve succeeded, every active rule holds and every
// requested output was computed; otherwise what went wrong, in one line.
std::string row_status(const Plan& plan) {
    BatchResult result = batch_result();
    std::string kept, missing;
    for (Variable* v : session_variables())
        if (value_origin(v) == "kept guess") kept += (kept.empty() ? "" : ", ") + variable_name(v);
    for (Variable* v : plan.outputs) {
        std::string origin = value_origin(v);
        if (origin != "computed" && origin != "iterated guess" && origin != "input")
            missing += (missing.empty() ? "" : ", ") + variable_name(v);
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
    // A chart on standard output takes the place of the CSV there.
    explicit Results(const BatchOptions& options)
        : to_stdout_(options.output.empty() && !plot_takes_stdout(options.plot)),
          nowhere_(options.output.empty() && !to_stdout_) {}
    bool open(const std::string& path, std::string& error) {
        if (to_stdout_ || nowhere_) return true;
        if (!file_.open(path, OUTPUT_FIFO_WAIT_MS, error)) return false;
        if (file_.replacing()) StopSignals::note(quoted_input(path, 4096) + " is left as it was");
        return true;
    }
    // Adds the record; writes when a piece is full.
    bool add(const CsvRecord& record, std::string& error) {
        if (nowhere_) return true;
        append_csv_line(pending_, record);
        return pending_.size() < OUTPUT_CHUNK || flush(error);
    }
    bool finish(std::string& error) {
        bool ok = nowhere_ || (flush(error) && (to_stdout_ || file_.commit(error)));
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
    bool nowhere_;  // the chart alone, no CSV
    OutputFile file_;
    std::string pending_;
};

// Reads the header and, past it, checks every row's shape (a bad cell is
// only its own row's failure): the number of rows, or -1 with the reason in
// `error`.
long check_rows(CsvReader& reader, std::string& error) {
    CsvRecord record;
    long rows = 0;
    int result = reader.next(record, error);  // the header
    if (result != CSV_RECORD) return -1;
    while ((result = reader.next(record, error)) == CSV_RECORD) ++rows;
    return result == CSV_ERROR ? -1 : rows;
}


// The rows of the table, one at a time: read from the file as a stream, or,
// with sweeps, made whole in memory first (a sweep crosses every row of the
// file with its grid, and a grid is at most SWEEP_MAX_ROWS rows).
class RowSource {
public:
    RowSource(CsvReader* reader, const CsvTable* table) : reader_(reader), table_(table) {}
    // CSV_RECORD with the next row, CSV_END, or CSV_ERROR with the reason.
    int next(CsvRecord& record, std::string& error) {
        if (reader_) return reader_->next(record, error);
        if (++index_ >= table_->records.size()) return CSV_END;
        record = table_->records[index_];
        return CSV_RECORD;
    }
    int line() const { return reader_ ? reader_->line() : table_->lines[index_]; }
    bool cut_short() const { return reader_ && reader_->cut_short(); }

private:
    CsvReader* reader_;
    const CsvTable* table_;
    size_t index_ = 0;  // the header is record 0
};

// Reads every row of the file after its header into `table` (the header
// first), for the sweeps to cross.
bool read_all_rows(CsvReader& reader, const CsvRecord& header, CsvTable& table, std::string& error) {
    table.records.push_back(header);
    table.lines.push_back(reader.line());
    CsvRecord record;
    int result;
    while ((result = reader.next(record, error)) == CSV_RECORD) {
        table.records.push_back(std::move(record));
        table.lines.push_back(reader.line());
        record = CsvRecord();
    }
    return result == CSV_END;
}

}  // namespace

int run_table(const BatchOptions& options, const char* program) {
    auto fail = [&](const std::string& reason) {
        std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
        return BATCH_ERROR;
    };
    std::string error;
    // Without a file of rows (--solve with --sweep) the sweeps make them all.
    const std::string rows_name = options.rows.empty() ? std::string("--sweep")
                                  : options.rows == "-" ? std::string("stdin")
                                                        : quoted_input(options.rows, 4096);
    const bool sweeping = !options.sweeps.empty();
    std::unique_ptr<RowsFile> rows;
    std::unique_ptr<CsvReader> reader;
    bool checked = false;
    long origin = 0;
    CsvRecord header;
    if (!options.rows.empty()) {
        rows = std::make_unique<RowsFile>(options.rows);
        if (!rows->get()) return fail(rows_name + ": " + std::strerror(errno));
        checked = !sweeping && rows->rereadable();
        origin = checked ? std::ftell(rows->get()) : 0;
        reader = std::make_unique<CsvReader>(rows->get(), MAX_LINE_BYTES);
        int first = reader->next(header, error);
        if (first == CSV_ERROR) return fail(rows_name + ": " + error);
        if (first == CSV_END) return fail(rows_name + ": empty file: a header line of variable names is needed");
    }
    CsvTable swept;
    if (sweeping) {
        if (reader && !read_all_rows(*reader, header, swept, error)) return fail(rows_name + ": " + error);
        if (!cross_with_sweeps(swept, options.sweeps, error)) return fail(error);
        header = swept.records[0];
    }

    for (const auto& [name, value] : options.sets) {
        Variable* v = session_find(name);
        if (!v) return fail("no variable named '" + quoted_input(name) + "' on the variable sheet");
        if (!session_enter_input(v, value, error))
            return fail("--set " + quoted_input(name) + "=" + quoted_input(value) + ": " + error);
    }
    Plan plan;
    if (!make_plan(options, header, plan, error)) return fail(rows_name + ": " + error);
    // Solving by blocks, the rows share the structure and start each from the
    // row before.
    struct Reuse {
        Reuse() { block_reuse_begin(); }
        ~Reuse() { block_reuse_end(); }
    } reuse;
    TablePlot plot;
    if (!plot_begin(options.plot, plan.header, plot, error)) return fail(error);

    // A plain file is read through once before the first solve, so that a
    // file that is not a table gives one error and no output; a stream is
    // read row by row.
    long total = sweeping ? static_cast<long>(swept.records.size()) - 1 : 0;
    std::unique_ptr<CsvReader> again;
    if (checked) {
        if (std::fseek(rows->get(), origin, SEEK_SET) != 0) return fail(rows_name + ": " + std::strerror(errno));
        CsvReader checker(rows->get(), MAX_LINE_BYTES);
        total = check_rows(checker, error);
        if (total < 0) return fail(rows_name + ": " + error);
        again = std::make_unique<CsvReader>(rows->get(), MAX_LINE_BYTES);
        if (std::fseek(rows->get(), origin, SEEK_SET) != 0 || again->next(header, error) != CSV_RECORD)
            return fail(rows_name + ": " + (error.empty() ? std::string(std::strerror(errno)) : error));
    }
    Results results(options);
    auto output_failed = [&] {
        return error.empty() ? BATCH_ERROR : fail(quoted_input(options.output, 4096) + ": " + error);
    };
    if (!results.open(options.output, error) || !results.add(plan.header, error)) return output_failed();

    SessionSnapshot start = session_snapshot();
    bool counted = checked || sweeping;
    bool progress = counted && static_cast<size_t>(total) >= PROGRESS_FROM_ROWS && isatty(STDERR_FILENO);
    size_t step = static_cast<size_t>(total) / 100 + 1;
    int failures = 0;
    RowSource source(sweeping ? nullptr : checked ? again.get() : reader.get(), &swept);
    CsvRecord record;
    size_t done = 0;
    int result;
    while ((result = source.next(record, error)) == CSV_RECORD) {
        int line = source.line();
        if (source.cut_short())
            std::fprintf(stderr, "%s: %s line %d: no line end: the row is read as it stands, it may be cut short\n",
                         program, rows_name.c_str(), line);
        // Each row's cells are read once, so the row becomes its output record.
        if (!solve_row(plan, record, start)) {
            ++failures;
            if (progress) std::fputc('\n', stderr);
            std::fprintf(stderr, "%s: %s line %d: %s\n", program, rows_name.c_str(), line, record.back().c_str());
        }
        plot_add(plot, record);
        if (!results.add(record, error)) return output_failed();
        ++done;
        if (progress && (done % step == 0 || done == static_cast<size_t>(total))) draw_progress_bar(done, total);
    }
    if (result == CSV_ERROR) return fail(rows_name + ": " + error);
    if (!results.finish(error)) return output_failed();
    if (!plot_finish(plot, program)) return BATCH_ERROR;
    return failures ? BATCH_UNSOLVED : BATCH_OK;
}
