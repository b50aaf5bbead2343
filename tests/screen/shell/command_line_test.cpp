// The command line: each case is an argument list and what it must give:
// run (with which model) or exit with a status, and the text on standard
// output and standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/shell/command_line.h"
#include "screen/shell/version.h"

namespace {

struct Outcome {
    CommandLine line;    // its model points into the arguments, which are gone
    std::string model;   // so the model named is kept here ("(none)" for none)
    std::string out;
    std::string err;
};

// A FILE that collects what is written into a string.
class Capture {
public:
    // open_memstream owns the buffer and updates data_ and size_ as the stream is flushed or
    // closed, so the pair is only read through text().
    Capture() { file_ = open_memstream(&data_, &size_); }
    // The stream is closed before the buffer is freed, because closing can still move data_ to a
    // new buffer; freeing first would release a stale pointer.
    ~Capture() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    // Without the flush, data_ and size_ may not yet cover what was written, and the string could
    // come back short or empty.
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_ = nullptr;
};

// The vector is taken by value so the program name can be prepended; argv then holds pointers into
// these strings, which stay valid only until the function returns.
Outcome read(std::vector<std::string> args) {
    args.insert(args.begin(), "zavrin");
    std::vector<char*> argv;
    // Nothing is added to args after this loop, so the pointers from data() are not moved by a
    // reallocation.
    for (std::string& a : args) argv.push_back(a.data());
    // The terminating null makes argv[argc] null, as in a real main, so a parser that walks argv
    // to its end stops here.
    argv.push_back(nullptr);
    Capture out, err;
    Outcome o;
    // argc counts the prepended name, so {"-h"} gives argc 2; out and err are separate captures,
    // so each test can check that the other stream stayed empty.
    o.line = read_command_line(static_cast<int>(args.size()), argv.data(), out.file(), err.file());
    // The model is copied while args still exists; o.line.model dangles once read returns.
    o.model = o.line.model ? o.line.model : "(none)";
    o.out = out.text();
    o.err = err.text();
    return o;
}

// The usage text is produced by the same function the parser calls, so the "<usage>" cases compare
// against whatever it prints rather than a fixed copy.
std::string usage() {
    Capture c;
    print_usage(c.file());
    return c.text();
}

// Every refused argument ends its message with this line, after a first line naming the option.
const std::string HINT = "Try 'zavrin --help' for more information.\n";

enum Stream { NONE, OUT, ERR };

struct Case {
    std::vector<std::string> args;
    bool run;
    const char* model;   // when running
    int exit_code;       // when not
    Stream stream;       // where the text goes (the other stream stays empty)
    std::string text;    // exactly; "<usage>" for the usage text
};

// Each row is: arguments, run or not, model when run, exit status when not, the stream that gets
// text, and that text. Help and version exit 0 on standard output; errors exit 2 on standard
// error. After "--", even "--help" is taken as the model name.
const std::vector<Case> CASES = {
    {{}, true, nullptr, 0, NONE, ""},
    {{"loan.QV"}, true, "loan.QV", 0, NONE, ""},
    {{"-h"}, false, nullptr, 0, OUT, "<usage>"},
    {{"--help"}, false, nullptr, 0, OUT, "<usage>"},
    {{"--he"}, false, nullptr, 0, OUT, "<usage>"},  // an unambiguous abbreviation
    {{"model.QV", "--help"}, false, nullptr, 0, OUT, "<usage>"},
    {{"-V"}, false, nullptr, 0, OUT, std::string(VERSION_TEXT) + "\n"},
    {{"--version"}, false, nullptr, 0, OUT, std::string(VERSION_TEXT) + "\n"},
    {{"--bogus"}, false, nullptr, 2, ERR, "zavrin: unrecognized option '--bogus'\n" + HINT},
    {{"--bogus=1", "m.QV"}, false, nullptr, 2, ERR, "zavrin: unrecognized option '--bogus=1'\n" + HINT},
    {{"-x"}, false, nullptr, 2, ERR, "zavrin: invalid option -- 'x'\n" + HINT},
    {{"--help=yes"}, false, nullptr, 2, ERR, "zavrin: option '--help' doesn't allow an argument\n" + HINT},
    {{"--solve"}, false, nullptr, 2, ERR, "zavrin: unrecognized option '--solve'\n" + HINT},
    {{"a.QV", "b.QV"}, true, "a.QV", 0, NONE, ""},  // only the first model is loaded
    {{"--", "--help"}, true, "--help", 0, NONE, ""},
    {{"--", "-x.QV"}, true, "-x.QV", 0, NONE, ""},
    {{"-"}, true, "-", 0, NONE, ""},
    {{"--", "a.QV", "b.QV"}, true, "a.QV", 0, NONE, ""},
};

TEST(CommandLineOptions, EachCaseRunsOrExitsWithItsText) {
    for (const Case& c : CASES) {
        std::string label;
        // The trace shows the full command, e.g. "zavrin -- -x.QV", so a failing row can be found
        // among the loop's results.
        for (const std::string& a : c.args) label += " " + a;
        SCOPED_TRACE("zavrin" + label);
        Outcome o = read(c.args);
        EXPECT_EQ(o.line.run, c.run);
        if (c.run) {
            EXPECT_EQ(o.model, c.model ? c.model : "(none)");
        } else {
            EXPECT_EQ(o.line.exit_code, c.exit_code);
        }
        // The placeholder is swapped for the real text here; other texts must match byte for byte.
        std::string expected = c.text == "<usage>" ? usage() : c.text;
        // Comparing both streams against "" for the unnamed one is what enforces that only one
        // stream gets text.
        EXPECT_EQ(o.out, c.stream == OUT ? expected : "");
        EXPECT_EQ(o.err, c.stream == ERR ? expected : "");
    }
}

// --recover takes no MODEL, and --list only goes with it.
TEST(CommandLineOptions, RecoverAndList) {
    struct RecoverCase {
        std::vector<std::string> args;
        bool run, recover, list;
        std::string err;
    } const cases[] = {
        {{"--recover"}, true, true, false, ""},
        {{"--recover", "--list"}, true, true, true, ""},
        {{"--list", "--recover"}, true, true, true, ""},
        {{"--list"}, false, false, false, "zavrin: option '--list' needs '--recover'\n" + HINT},
        {{"--recover", "m.QV"}, false, false, false,
         "zavrin: option '--recover' opens a recovery file, not 'm.QV'\n" + HINT},
        {{"m.QV"}, true, false, false, ""},
    };
    for (const RecoverCase& c : cases) {
        // The label shows at most the first two arguments, which is enough to tell these rows
        // apart.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Outcome o = read(c.args);
        EXPECT_EQ(o.line.run, c.run);
        EXPECT_EQ(o.line.recover, c.recover);
        EXPECT_EQ(o.line.list, c.list);
        // Only a refused line has its exit status checked, and it is always 2 here, so the rows do
        // not carry a status.
        if (!c.run) {
            EXPECT_EQ(o.line.exit_code, 2);
        }
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

// --large goes with a model, alone, or with --recover; it takes no argument.
TEST(CommandLineOptions, Large) {
    struct LargeCase {
        std::vector<std::string> args;
        bool run, large;
        std::string model;
        std::string err;
    } const cases[] = {
        {{"--large", "big.QV"}, true, true, "big.QV", ""},
        {{"big.QV", "--large"}, true, true, "big.QV", ""},
        {{"--large"}, true, true, "(none)", ""},
        {{"--recover", "--large"}, true, true, "(none)", ""},
        {{"big.QV"}, true, false, "big.QV", ""},
        {{"--", "--large"}, true, false, "--large", ""},
        {{"--large=yes"}, false, false, "(none)", "zavrin: option '--large' doesn't allow an argument\n" + HINT},
        {{"--recover=1"}, false, false, "(none)", "zavrin: option '--recover' doesn't allow an argument\n" + HINT},
        {{"--largest"}, false, false, "(none)", "zavrin: unrecognized option '--largest'\n" + HINT},
        {{"--l"}, false, false, "(none)", "zavrin: unrecognized option '--l'\n" + HINT},  // --large or --list
    };
    for (const LargeCase& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += " " + a;
        SCOPED_TRACE("zavrin" + label);
        Outcome o = read(c.args);
        EXPECT_EQ(o.line.run, c.run);
        EXPECT_EQ(o.line.large, c.large);
        // The model is checked only when running; refused rows still list "(none)" but it is not
        // compared.
        if (c.run) {
            EXPECT_EQ(o.model, c.model);
        } else {
            EXPECT_EQ(o.line.exit_code, 2);
        }
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

TEST(CommandLineOptions, BlocksAsksForTheSolveByBlocksWithAModelOrWithout) {
    for (const auto& args : {std::vector<std::string>{"--blocks", "m.QV"}, std::vector<std::string>{"m.QV", "--blocks"},
                             std::vector<std::string>{"--blocks"}}) {
        Outcome o = read(args);
        EXPECT_TRUE(o.line.run);
        EXPECT_TRUE(o.line.blocks);
        EXPECT_EQ(o.err, "");
    }
    // Adding --blocks must not change which model is read, and leaving it out must leave blocks
    // false.
    EXPECT_EQ(read({"m.QV"}).model, "m.QV");
    EXPECT_EQ(read({"--blocks", "m.QV"}).model, "m.QV");
    EXPECT_FALSE(read({"m.QV"}).line.blocks);
}

TEST(CommandLineOptions, UsageNamesEveryWayOfCallingAndEveryOption) {
    std::string text = usage();
    // rfind with a start position of 0 matches only at the beginning, so this checks that the text
    // starts with the usage line.
    EXPECT_EQ(text.rfind("Usage: zavrin [OPTION]... [MODEL]\n", 0), 0u);
    // Each option is only searched for somewhere in the text, so the order and layout of the usage
    // lines are not checked.
    for (const char* option : {"--help", "--version", "--solve MODEL", "--table ROWS.csv MODEL", "--set NAME=VALUE",
                               "--guess NAME=VALUE", "--format text|csv|json", "--save OUT", "--explain",
                               "--columns NAME,...", "--output OUT.csv", "--robust",
                               "--sweep NAME=FROM:TO:STEPS", "--plot X:Y[,Y2...]", "--plot-size COLSxROWS",
                               "--plot-file FILE.svg", "--recover", "--recover --list", "--large"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
