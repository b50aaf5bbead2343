// The batch command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "batch/options.h"

namespace {

// Builds an argv as main receives it: the program name first, pointers into the strings of the
// by-value copy args, and a null pointer as argv[argc]. The count includes the program name but
// not the null. data() gives writable char* for these strings, and they stay alive until the call
// returns.
bool parse(std::vector<std::string> args, BatchOptions& options, std::string& error) {
    args.insert(args.begin(), "zavrin");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_batch_options(static_cast<int>(args.size()), argv.data(), options, error);
}

// Builds the same argv and only asks batch_requested whether batch mode applies.
bool requested(std::vector<std::string> args) {
    args.insert(args.begin(), "zavrin");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return batch_requested(static_cast<int>(args.size()), argv.data());
}

// The cases show that only --solve or --table, given with a separate value or as --table=, turn
// batch mode on. A near name such as --solver does not. Anything after "--" is no option. A --help
// or --version anywhere on the line turns the request off.
TEST(BatchOptions, RequestedOnlyBySolveOrTable) {
    EXPECT_TRUE(requested({"--solve", "M.QV"}));
    EXPECT_TRUE(requested({"--table=rows.csv", "M.QV"}));
    EXPECT_TRUE(requested({"--set", "x=1", "--solve", "M.QV"}));
    EXPECT_FALSE(requested({"M.QV"}));
    EXPECT_FALSE(requested({}));
    EXPECT_FALSE(requested({"--solver"}));
    EXPECT_FALSE(requested({"--", "--solve"}));
    EXPECT_FALSE(requested({"--solve", "M.QV", "--help"}));
    EXPECT_FALSE(requested({"--version", "--table", "r.csv", "M.QV"}));
}

// A --set value splits at its first '=': "x = 2*y" gives the name "x" without its blank but the
// value " 2*y" as typed. The form "--set=t=3 s" splits after the option's own '=', giving "t" and
// "3 s". Sets are kept in the order given.
TEST(BatchOptions, SolveTakesEveryOption) {
    BatchOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--solve", "M.QV", "--set", "x = 2*y", "--set=t=3 s", "--guess", "r=0.5", "--format", "json",
                       "--save", "OUT.QV", "--explain", "--robust"},
                      o, error))
        << error;
    EXPECT_EQ(o.mode, BatchMode::Solve);
    EXPECT_EQ(o.model, "M.QV");
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[0], (std::pair<std::string, std::string>{"x", " 2*y"}));
    EXPECT_EQ(o.sets[1], (std::pair<std::string, std::string>{"t", "3 s"}));
    EXPECT_EQ(o.guesses[0], (std::pair<std::string, std::string>{"r", "0.5"}));
    EXPECT_EQ(o.format, OutputFormat::Json);
    EXPECT_EQ(o.save, "OUT.QV");
    EXPECT_TRUE(o.explain);
    EXPECT_TRUE(o.robust);
}

// After --table, the first plain argument is the file of rows ("-" is kept as given) and the next
// is the model. --columns "a, b,c" is split at commas, with the blanks around each name dropped.
TEST(BatchOptions, TableTakesRowsThenModel) {
    BatchOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--table", "-", "M.QV", "--columns", "a, b,c", "--output", "o.csv", "--set", "k=1"}, o, error))
        << error;
    EXPECT_EQ(o.mode, BatchMode::Table);
    EXPECT_EQ(o.rows, "-");
    EXPECT_EQ(o.model, "M.QV");
    EXPECT_EQ(o.columns, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(o.output, "o.csv");
}

// Each misuse gives false and one line of text. "--save" followed by "" and "--save=" fail alike.
// In the last cases, escape, CR and LF bytes in an argument appear as backslash escapes in the
// message, never as raw bytes.
TEST(BatchOptions, MisuseGivesOneLineReason) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--solve"}, "option '--solve' needs a value"},
        {{"--solve", "M", "--set", "x"}, "--set needs NAME=VALUE, not 'x'"},
        {{"--solve", "M", "--guess", "=1"}, "--guess needs NAME=VALUE, not '=1'"},
        {{"--solve", "M", "--format", "xml"}, "unknown format 'xml' (text, csv or json)"},
        {{"--solve", "M", "--wat"}, "unknown option '--wat'"},
        {{"--solve", "M", "extra"}, "unexpected argument 'extra'"},
        {{"--solve", "M", "--table", "r.csv"}, "--solve and --table cannot be used together"},
        {{"--solve", "M", "--columns", "a"}, "--columns and --output belong to --table"},
        {{"--solve", "M", "--output", "o.csv"}, "--columns and --output belong to --table"},
        {{"--solve", "M", "--save", ""}, "--save needs a file name, not an empty one"},
        {{"--solve", "M", "--save="}, "--save needs a file name, not an empty one"},
        {{"--table", "r.csv", "M", "--output", ""}, "--output needs a file name, not an empty one"},
        {{"--table", "r.csv"}, "--table needs a MODEL after the file of rows"},
        {{"--table", "r.csv", "M", "N"}, "unexpected argument 'N'"},
        {{"--table", "r.csv", "M", "--format", "csv"}, "--format, --save, --guess and --explain belong to --solve"},
        {{"--table", "r.csv", "M", "--columns", "a,,b"}, "--columns has an empty name"},
        {{"--set", "x=1"}, "--solve or --table is needed"},
        {{"--solve", "M", "--wat\x1b[2J\nx"}, "unknown option '--wat\\x1b[2J\\nx'"},  // never raw on the terminal
        {{"--solve", "M", "--sweep", "r\n=1:2"}, "--sweep needs NAME=FROM:TO:STEPS or NAME=FROM:TO:STEPS:log, not 'r\\n=1:2'"},
        {{"--solve", "M", "--sweep", "r=1:x\r:3"}, "--sweep r=1:x\\r:3: FROM and TO must be numbers"},
        {{"--solve", "M", "--sweep", "r=1:2:3", "--plot", "r\x1b"}, "--plot needs X:Y or X:Y,Y2,..., variable names, not 'r\\x1b'"},
        {{"--solve", "M", "--sweep", "r=1:2:3", "--plot", "r:p", "--plot-size", "9\n"},
         "--plot-size needs COLSxROWS from 24x8 to 1000x1000, not '9\\n'"},
        {{"--solve", "M", "--sweep", "r=1:2:3", "extra\x1b"}, "unexpected argument 'extra\\x1b'"},
    };
    // A fresh BatchOptions for each case, so a field set by an earlier case cannot make a later
    // one pass.
    for (const auto& c : cases) {
        BatchOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// Builds the same argv. batch_help_request gives "--help", "--version" or a null pointer; the
// short forms -h and -V come back in their long spelling.
const char* help_request(std::vector<std::string> args) {
    args.insert(args.begin(), "zavrin");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return batch_help_request(static_cast<int>(args.size()), argv.data());
}

// A request is answered only when batch options are present. An abbreviation such as --hel counts,
// and help is still found after an unknown option. With --version before --help, "--version" is
// given. In {"--solve", "--help"}, the "--help" is taken as the model's name, and after "--" it is
// a plain argument.
TEST(BatchOptions, HelpAndVersionAnswerAmongBatchOptions) {
    const struct {
        std::vector<std::string> args;
        const char* request;
    } cases[] = {
        {{"--solve", "M.QV", "--help"}, "--help"},
        {{"--solve", "M.QV", "--format", "csv", "-h"}, "--help"},
        {{"--table", "r.csv", "M.QV", "--output", "o.csv", "--version"}, "--version"},
        {{"-V", "--table", "r.csv", "M.QV"}, "--version"},
        {{"--solve", "M.QV", "--hel"}, "--help"},  // abbreviated, as getopt allows
        {{"--solve", "M.QV", "--version", "--help"}, "--version"},
        {{"--solve", "M.QV", "--wat", "--help"}, "--help"},  // help wins over a misuse
        {{"--solve", "--help"}, nullptr},  // the model's name
        {{"--solve", "M.QV", "--", "--help"}, nullptr},
        {{"--solve", "M.QV"}, nullptr},
        {{"--help"}, nullptr},  // no batch options: the program's own command line answers
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        const char* got = help_request(c.args);
        EXPECT_STREQ(got, c.request) << shown;
        // Batch mode must be requested exactly when no help or version request is found. The
        // exception is a lone "--help": with no batch option present, neither is requested.
        EXPECT_EQ(requested(c.args), c.request == nullptr && c.args[0] != "--help") << shown;
    }
    // The batch parse after a look for help starts afresh.
    BatchOptions o;
    std::string error;
    EXPECT_TRUE(parse({"--solve", "M.QV", "--save", "-"}, o, error)) << error;
    EXPECT_EQ(o.save, "-");
}

}  // namespace
