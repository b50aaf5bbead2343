// Parsing the batch command line with getopt_long (see options.h).
#include "batch/options.h"

#include <getopt.h>

#include <cstring>
#include <iterator>

#include "batch/batch_main.h"
#include "batch/quoted.h"

namespace {

// The values start at 256, so they cannot clash with the characters getopt_long returns, such as
// ':', '?', 'h' or 'V'.
enum Option : int { OPT_SOLVE = 256, OPT_TABLE, OPT_SET, OPT_GUESS, OPT_FORMAT, OPT_SAVE, OPT_EXPLAIN, OPT_COLUMNS, OPT_OUTPUT, OPT_ROBUST, OPT_NO_ROBUST, OPT_BLOCKS, OPT_NO_BLOCKS,
              OPT_SWEEP, OPT_PLOT, OPT_PLOT_SIZE, OPT_PLOT_FILE };

// The final all-zero entry ends the list for getopt_long; batch_help_request copies the list
// without it and adds its own.
const option long_options[] = {
    {"solve", required_argument, nullptr, OPT_SOLVE},     {"table", required_argument, nullptr, OPT_TABLE},
    {"set", required_argument, nullptr, OPT_SET},         {"guess", required_argument, nullptr, OPT_GUESS},
    {"format", required_argument, nullptr, OPT_FORMAT},   {"save", required_argument, nullptr, OPT_SAVE},
    {"explain", no_argument, nullptr, OPT_EXPLAIN},       {"columns", required_argument, nullptr, OPT_COLUMNS},
    {"output", required_argument, nullptr, OPT_OUTPUT},   {"robust", no_argument, nullptr, OPT_ROBUST},
    {"sweep", required_argument, nullptr, OPT_SWEEP},     {"plot", required_argument, nullptr, OPT_PLOT},
    {"plot-size", required_argument, nullptr, OPT_PLOT_SIZE}, {"plot-file", required_argument, nullptr, OPT_PLOT_FILE},
    {"no-robust", no_argument, nullptr, OPT_NO_ROBUST},
    {"blocks", no_argument, nullptr, OPT_BLOCKS},         {"no-blocks", no_argument, nullptr, OPT_NO_BLOCKS},
    {nullptr, 0, nullptr, 0},
};

// NAME=VALUE, the name trimmed; false when there is no "=" or no name.
bool split_assignment(const char* text, std::pair<std::string, std::string>& out) {
    // The split is at the first "=", so the value may hold more: "a=b=c" gives name "a" and value
    // "b=c".
    const char* equals = std::strchr(text, '=');
    if (!equals) return false;
    std::string name(text, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty()) return false;
    // Only the name is trimmed of blanks; " x = 2" gives name "x" and value " 2", the value kept
    // as given.
    out = {name, equals + 1};
    return true;
}

// Each comma ends a name, empty or not: "a,,b" gives "a", "" and "b", and an empty text gives one
// empty name; parse_batch_options rejects empty names after the scan.
std::vector<std::string> split_names(const char* text) {
    std::vector<std::string> names;
    std::string current;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == '\0') {
            while (!current.empty() && current.back() == ' ') current.pop_back();
            while (!current.empty() && current.front() == ' ') current.erase(0, 1);
            names.push_back(current);
            current.clear();
            if (*p == '\0') break;
        } else {
            current += *p;
        }
    }
    return names;
}

// One of the sweep and plot options; false with the reason in `error`.
bool read_sweep_or_plot(int option, const char* text, BatchOptions& options, std::string& error) {
    switch (option) {
    case OPT_SWEEP: {
        Sweep sweep;
        if (!parse_sweep(text, sweep, error)) return false;
        options.sweeps.push_back(sweep);
        return true;
    }
    case OPT_PLOT: return parse_plot_columns(text, options.plot, error);
    case OPT_PLOT_SIZE: return parse_plot_size(text, options.plot, error);
    // The only caller passes just the four sweep and plot options, so the default case handles
    // --plot-file.
    default: options.plot.file = text; return true;
    }
}

// The sweep and plot options that do not fit together.
bool check_sweep_and_plot(const BatchOptions& options, bool table, std::string& error) {
    // --sweep turns --solve into a table run as well, so either satisfies --plot.
    bool table_run = table || !options.sweeps.empty();
    if (!options.plot.x.empty() && !table_run) {
        error = "--plot draws a table: it needs --sweep or --table";
        return false;
    }
    // cols above zero and a non-empty file are taken here as signs that --plot-size or --plot-file
    // was given.
    if (options.plot.x.empty() && (options.plot.cols > 0 || !options.plot.file.empty())) {
        error = "--plot-size and --plot-file need --plot X:Y";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// --solve or --table among the arguments (before a "--").
bool batch_requested_anyhow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        // The test on the byte after the name means "--solver" does not count, while "--solve" and
        // "--solve=MODEL" do; scanning stops at "--", after which nothing is an option.
        if (std::strncmp(argv[i], "--solve", 7) == 0 || std::strncmp(argv[i], "--table", 7) == 0) {
            char next = argv[i][7];
            if (next == '\0' || next == '=') return true;
        }
    }
    return false;
}

}  // namespace

bool batch_requested(int argc, char** argv) {
    // Batch mode is requested only when no --help or --version comes with it; the program answers
    // those itself.
    return batch_requested_anyhow(argc, argv) && !batch_help_request(argc, argv);
}

const char* batch_help_request(int argc, char** argv) {
    if (!batch_requested_anyhow(argc, argv)) return nullptr;
    // The batch options are kept, so getopt_long steps over their values as it would in a real
    // parse; in "--set --help", "--help" is the value of --set and not a request.
    std::vector<option> with_help(std::begin(long_options), std::end(long_options) - 1);
    with_help.push_back({"help", no_argument, nullptr, 'h'});
    with_help.push_back({"version", no_argument, nullptr, 'V'});
    with_help.push_back({nullptr, 0, nullptr, 0});
    // opterr set to zero and the leading ':' keep getopt_long silent about unknown or incomplete
    // options here; those are reported by parse_batch_options.
    opterr = 0;
    // With getopt_long from glibc, an optind of zero starts a full new scan; it is reset again
    // afterwards, so the later parse also starts from the beginning.
    optind = 0;
    const char* request = nullptr;
    int c;
    // The first --help, -h, --version or -V stops the scan, so it decides which request is
    // returned.
    while (!request && (c = getopt_long(argc, argv, ":hV", with_help.data(), nullptr)) != -1) {
        if (c == 'h') request = "--help";
        if (c == 'V') request = "--version";
    }
    optind = 0;
    return request;
}

bool parse_batch_options(int argc, char** argv, BatchOptions& options, std::string& error) {
    bool solve = false;
    bool table = false;
    bool format_given = false;
    bool save_given = false;
    opterr = 0;
    optind = 0;  // a full restart of the scan
    int option_index = 0;
    int c;
    // An optstring of ":" declares no short options, and its leading colon makes a missing value
    // return ':' instead of '?'.
    while ((c = getopt_long(argc, argv, ":", long_options, &option_index)) != -1) {
        std::pair<std::string, std::string> assignment;
        switch (c) {
        case OPT_SOLVE:
            solve = true;
            options.model = optarg;
            break;
        case OPT_TABLE:
            table = true;
            options.rows = optarg;
            break;
        case OPT_SET:
        case OPT_GUESS:
            if (!split_assignment(optarg, assignment)) {
                // The offending argument is quoted with quoted_input before it enters the message.
                error = std::string(c == OPT_SET ? "--set" : "--guess") + " needs NAME=VALUE, not '" + quoted_input(optarg) + "'";
                return false;
            }
            (c == OPT_SET ? options.sets : options.guesses).push_back(assignment);
            break;
        case OPT_FORMAT:
            format_given = true;
            if (std::strcmp(optarg, "text") == 0) {
                options.format = OutputFormat::Text;
            } else if (std::strcmp(optarg, "csv") == 0) {
                options.format = OutputFormat::Csv;
            } else if (std::strcmp(optarg, "json") == 0) {
                options.format = OutputFormat::Json;
            } else {
                error = "unknown format '" + quoted_input(optarg) + "' (text, csv or json)";
                return false;
            }
            break;
        case OPT_SAVE:
        case OPT_OUTPUT:
            // An empty name is refused, so "--save=" cannot select an empty path; "-" stays
            // allowed and means stdout.
            if (!*optarg) {
                error = std::string(c == OPT_SAVE ? "--save" : "--output") + " needs a file name, not an empty one";
                return false;
            }
            // Only --save counts here; --output is checked against the mode through options.output
            // instead.
            save_given = save_given || c == OPT_SAVE;
            (c == OPT_SAVE ? options.save : options.output) = optarg;
            break;
        case OPT_EXPLAIN: options.explain = true; break;
        case OPT_ROBUST:
        case OPT_NO_ROBUST:
            options.robust = c == OPT_ROBUST;
            options.robustGiven = true;
            break;
        case OPT_BLOCKS:
        case OPT_NO_BLOCKS:
            options.blocks = c == OPT_BLOCKS;
            options.blocksGiven = true;
            break;
        case OPT_COLUMNS:
            options.columnsGiven = true;
            // A later --columns replaces an earlier one as a whole.
            options.columns = split_names(optarg);
            break;
        case OPT_SWEEP:
        case OPT_PLOT:
        case OPT_PLOT_SIZE:
        case OPT_PLOT_FILE:
            if (!read_sweep_or_plot(c, optarg, options, error)) return false;
            break;
        // optind already points past the option, so argv[optind - 1] is the option that lacked its
        // value or was not known.
        case ':': error = "option '" + quoted_input(argv[optind - 1]) + "' needs a value"; return false;
        default: error = "unknown option '" + quoted_input(argv[optind - 1]) + "'"; return false;
        }
    }
    // Equal flags mean both were given or neither was; one message covers each case.
    if (solve == table) {
        error = solve ? "--solve and --table cannot be used together" : "--solve or --table is needed";
        return false;
    }
    if (!check_sweep_and_plot(options, table, error)) return false;
    // --solve with sweeps solves the model once per row of their grid.
    bool swept_solve = solve && !options.sweeps.empty();
    // A swept solve runs through the table path, with the sweep grid in place of a file of rows.
    options.mode = solve && !swept_solve ? BatchMode::Solve : BatchMode::Table;
    // The arguments left after the options; getopt_long from glibc moves them to the end, so they
    // follow optind.
    std::vector<std::string> rest(argv + optind, argv + argc);
    if (swept_solve) {
        if (!rest.empty()) {
            error = "unexpected argument '" + quoted_input(rest[0]) + "'";
            return false;
        }
        if (format_given || save_given || !options.guesses.empty() || options.explain) {
            error = "--format, --save, --guess and --explain cannot be used with --sweep";
            return false;
        }
    } else if (solve) {
        if (!rest.empty()) {
            error = "unexpected argument '" + quoted_input(rest[0]) + "'";
            return false;
        }
        if (options.columnsGiven || !options.output.empty()) {
            error = "--columns and --output belong to --table";
            return false;
        }
    } else {
        // --table needs exactly one MODEL after its options; a second one is named in the error.
        if (rest.size() != 1) {
            error = rest.empty() ? "--table needs a MODEL after the file of rows" : "unexpected argument '" + quoted_input(rest[1]) + "'";
            return false;
        }
        options.model = rest[0];
        // "--table=" leaves rows empty even though the option was given.
        if (options.rows.empty()) {
            error = "--table needs a file of rows ('-' for standard input)";
            return false;
        }
        if (format_given || save_given || !options.guesses.empty() || options.explain) {
            error = "--format, --save, --guess and --explain belong to --solve";
            return false;
        }
    }
    // Empty names from split_names are refused in every mode, after the mode checks.
    for (const auto& name : options.columns) {
        if (name.empty()) {
            error = "--columns has an empty name";
            return false;
        }
    }
    return true;
}
