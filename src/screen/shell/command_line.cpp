// Reading the command line with getopt_long, and the usage text.
#include "screen/shell/command_line.h"

#include <getopt.h>

#include "screen/shell/version.h"

namespace {

// The name every error line below begins with, used instead of argv[0] because opterr is 0 and
// getopt_long prints nothing itself.
constexpr const char* PROGRAM = "zavrin";
// Values of 256 and above cannot collide with a short option letter, and describe_refused_option
// relies on that: an optopt of OPTION_RECOVER or more marks a long option that was given a value
// it does not take.
constexpr int OPTION_RECOVER = 256;  // long options without a letter
constexpr int OPTION_LIST = 257;
constexpr int OPTION_LARGE = 258;
constexpr int OPTION_BLOCKS = 259;

constexpr const char* USAGE =
    "Usage: zavrin [OPTION]... [MODEL]\n"
    "       zavrin --recover [--list]\n"
    "       zavrin --solve MODEL [--set NAME=VALUE]... [--guess NAME=VALUE]... [--format text|csv|json] [--save OUT] [--explain] [--robust] [--blocks]\n"
    "       zavrin --table ROWS.csv MODEL [--set NAME=VALUE]... [--columns NAME,...] [--output OUT.csv] [--robust] [--blocks]\n"
    "       zavrin --solve MODEL --sweep NAME=FROM:TO:STEPS[:log]... [--table options] [--plot X:Y[,Y2...]]\n"
    "              [--plot-size COLSxROWS] [--plot-file FILE.svg]\n"
    "\n"
    "Zavrin is a keyboard-driven equation solver for the terminal. State a model\n"
    "on three sheets (rules, variables, units) and press F9 to solve it.\n"
    "Without MODEL the program starts with empty sheets; with it, it loads the\n"
    "model file MODEL (the extension .QV is added when MODEL has none).\n"
    "\n"
    "Options:\n"
    "  -h, --help                 show this help and exit\n"
    "  -V, --version              show the version and exit\n"
    "  --recover                  open the newest recovery file (changes not saved\n"
    "                             that a quit, a reset or a hang-up kept)\n"
    "  --recover --list           list the recovery files, newest first: date,\n"
    "                             size in bytes, path and first rule\n"
    "  --large                    lift the size limits of a model (16 rules and 32\n"
    "                             rows on each other sheet), as ZAVRIN.CFG's L: Y does\n"
    "  --                         end of options: a MODEL beginning with \"-\" follows\n"
    "\n"
    "Batch mode (no terminal needed):\n"
    "  --solve MODEL              load MODEL, solve it and print the variables\n"
    "  --table ROWS.csv MODEL     solve MODEL once for each row of ROWS.csv, whose\n"
    "                             header names the variables given on each row\n"
    "  --set NAME=VALUE           make VALUE the input of variable NAME\n"
    "  --guess NAME=VALUE         make VALUE the first guess of variable NAME\n"
    "  --format text|csv|json     how --solve prints the results (default text)\n"
    "  --save OUT                 write the solved model to the model file OUT\n"
    "  --explain                  say why a solve failed or stayed incomplete\n"
    "  --columns NAME,...         the variables --table writes, in this order\n"
    "  --output OUT.csv           where --table writes (default standard output)\n"
    "  --robust                   use the robust iteration where Newton gives up\n"
    "  --no-robust                plain Newton only, whatever ZAVRIN.CFG's R says\n"
    "  --blocks                   solve by blocks: no guesses to choose, and ill-posed\n"
    "                             models named before any iteration\n"
    "  --no-blocks                the direct and iterative solvers, whatever\n"
    "                             ZAVRIN.CFG's D says\n"
    "\n"
    "Sweeps and plots (with --solve or --table):\n"
    "  --sweep NAME=FROM:TO:STEPS[:log]\n"
    "                             make the rows of a table: STEPS values of NAME from\n"
    "                             FROM to TO (in its display unit); with :log, spaced\n"
    "                             evenly in the logarithm; several make a grid, and\n"
    "                             with --table each row is crossed with it\n"
    "  --plot X:Y[,Y2...]         draw Y against X from the solved table on standard\n"
    "                             output when it is a terminal (the CSV then goes to\n"
    "                             --output only)\n"
    "  --plot-size COLSxROWS      the chart's size; draws it on standard output always\n"
    "  --plot-file FILE.svg       also write the chart as an SVG file\n"
    "\n"
    "Exit status: 0 when all went well (in batch mode: the model was solved),\n"
    "1 when the program could not run or a batch solve failed or stayed\n"
    "unsatisfied, 2 on a usage error, an unreadable file or an unknown name.\n"
    "\n"
    "In the program, F1 or ? explains whatever is on the screen.\n";

// Each entry's val is what getopt_long returns for it, since flag is null; the all-zero entry ends
// the table. Every option here is no_argument, so "--large=1" is refused with optopt set to
// OPTION_LARGE.
const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"recover", no_argument, nullptr, OPTION_RECOVER},
    {"list", no_argument, nullptr, OPTION_LIST},
    {"large", no_argument, nullptr, OPTION_LARGE},
    {"blocks", no_argument, nullptr, OPTION_BLOCKS},
    {nullptr, 0, nullptr, 0},
};

// A CommandLine whose run stays false, so the caller ends the program with `exit_code` instead of
// starting it.
CommandLine finish(int exit_code) {
    CommandLine line;
    line.exit_code = exit_code;
    return line;
}

// Follows the specific error line written just before it and gives the usage status 2.
CommandLine usage_error(std::FILE* err) {
    std::fprintf(err, "Try '%s --help' for more information.\n", PROGRAM);
    return finish(EXIT_USAGE);
}

// The error line for the option getopt_long refused. An unknown long
// option leaves optopt 0 and stands at argv[optind - 1]; a known long
// option given an argument leaves its letter in optopt; anything else is an
// unknown short option, whose letter is in optopt.
void describe_refused_option(int argc, char** argv, std::FILE* err) {
    // Falls back to an empty string when optind has no argument behind it, so argv is never
    // indexed outside 0 to argc - 1.
    const char* argument = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    if (optopt == 0) {
        std::fprintf(err, "%s: unrecognized option '%s'\n", PROGRAM, argument);
    } else if (optopt == 'h' || optopt == 'V' || optopt >= OPTION_RECOVER) {  // a long option's own value
        // Counts the name up to the '=' so that only "--list" is printed, not the value given with
        // it.
        int name_length = 0;
        while (argument[name_length] && argument[name_length] != '=') ++name_length;
        std::fprintf(err, "%s: option '%.*s' doesn't allow an argument\n", PROGRAM, name_length, argument);
    } else {
        // For example "-x" gives "invalid option -- 'x'".
        std::fprintf(err, "%s: invalid option -- '%c'\n", PROGRAM, optopt);
    }
}

}  // namespace

void print_usage(std::FILE* to) { std::fputs(USAGE, to); }

CommandLine read_command_line(int argc, char** argv, std::FILE* out, std::FILE* err) {
    optind = 0;  // a full restart of getopt's scan, so the line can be read again
    opterr = 0;  // the messages below name the program, not argv[0]
    bool recover = false, list = false, large = false, blocks = false;
    for (;;) {
        // Only -h and -V are short options. GNU getopt_long permutes argv, so MODEL may stand
        // before the options and optind ends at the first argument that is not an option.
        int option = getopt_long(argc, argv, "hV", LONG_OPTIONS, nullptr);
        // -1 comes after the last option, and also at "--", which lets a name beginning with "-"
        // follow as the model.
        if (option == -1) break;
        switch (option) {
            case 'h':
                print_usage(out);
                return finish(0);
            case 'V':
                std::fprintf(out, "%s\n", VERSION_TEXT);
                return finish(0);
            case OPTION_RECOVER:
                recover = true;
                break;
            case OPTION_LIST:
                list = true;
                break;
            case OPTION_LARGE:
                large = true;
                break;
            case OPTION_BLOCKS:
                blocks = true;
                break;
            // getopt_long returns '?' for any option it refuses, whether unknown or given a value
            // it does not allow, and the scan stops at the first one.
            default:
                describe_refused_option(argc, argv, err);
                return usage_error(err);
        }
    }
    // --list only changes what --recover does, so on its own it is refused rather than ignored.
    if (list && !recover) {
        std::fprintf(err, "%s: option '--list' needs '--recover'\n", PROGRAM);
        return usage_error(err);
    }
    // The recovery file is chosen by the program, so any argument left after the options is
    // refused while --recover is given.
    if (recover && optind < argc) {
        std::fprintf(err, "%s: option '--recover' opens a recovery file, not '%s'\n", PROGRAM, argv[optind]);
        return usage_error(err);
    }
    // Reached only when every option was accepted; `model` stays null when no argument follows the
    // options.
    CommandLine line;
    line.run = true;
    line.recover = recover;
    line.list = list;
    line.large = large;
    line.blocks = blocks;
    // Only the first model named is loaded; any further names are ignored,
    // as the program has always done.
    if (optind < argc) line.model = argv[optind];
    return line;
}
