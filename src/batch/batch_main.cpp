// Batch mode's entry: options, the model, the --solve run (see batch_main.h).
#include "batch/batch_main.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "batch/options.h"
#include "batch/output_file.h"
#include "batch/quoted.h"
#include "batch/report.h"
#include "batch/session.h"
#include "batch/stop_signals.h"
#include "batch/table.h"
#include "engine/solver/explanation.h"

namespace {

// The name that starts every message on stderr; batch_main replaces it with the last path
// component of argv[0], so "bin/zavrin" gives "zavrin", and it stays as it is when argv[0] is
// missing or empty.
const char* program = "zavrin";

// Used only when the command line cannot be parsed, so only those messages carry the hint to
// --help; it returns BATCH_ERROR so that callers can return its result directly.
int usage_error(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, reason.c_str(), program);
    return BATCH_ERROR;
}

// The message for every failure after the options are parsed (files, names, values, memory); it
// returns BATCH_ERROR like usage_error.
int fail(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
    return BATCH_ERROR;
}

bool terminal_is_utf8() {
    // The empty locale name takes LC_CTYPE from the environment; nl_langinfo reports the codeset
    // of the current locale, so without this call it would report the C locale's.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    // Both spellings of the codeset name count; any other codeset, or none, gives false, and the
    // reports then use the non-UTF-8 form of terminal_text.
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

bool write_stdout(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The result of fwrite is not checked; a failed or short write is caught through fflush and
    // the error indicator, which stays set once any earlier write on stdout has failed.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
    return false;
}

namespace {

void write_explanation(std::FILE* out, const Explanation& e, bool utf8) {
    // Each explanation line is passed through terminal_text with the same utf8 flag as the text
    // report, and written as its own line.
    for (const auto& line : e.lines) std::fprintf(out, "%s\n", terminal_text(line, utf8).c_str());
}

// The --set and --guess values, in the order given; false (with the
// message on stderr) at the first that is refused.
bool enter_values(const BatchOptions& options) {
    // Generic so that the --set list and the --guess list share one loop; `guess` chooses between
    // entering a guess and entering an input.
    auto enter = [](const auto& list, bool guess) {
        for (const auto& [name, value] : list) {
            Variable* v = session_find(name);
            if (!v) {
                fail("no variable named '" + quoted_input(name) + "' on the variable sheet");
                return false;
            }
            std::string error;
            bool ok = guess ? session_enter_guess(v, value, error) : session_enter_input(v, value, error);
            if (!ok) {
                fail(std::string(guess ? "--guess " : "--set ") + quoted_input(name) + "=" + quoted_input(value) + ": " +
                     error);
                return false;
            }
        }
        return true;
    };
    // --set values are entered before --guess values, and && skips the guesses once any --set is
    // refused.
    return enter(options.sets, false) && enter(options.guesses, true);
}

// "-" is stdout, for --save as for --output.
std::string save_path(const std::string& given) { return given == "-" ? "/dev/stdout" : given; }

bool is_fifo(const std::string& path) {
    struct stat info {};
    // stat follows links and fails for a missing path, which gives false; the result only chooses
    // the message after a failed save.
    return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The order is: enter values, solve, write the report, write the explanation, then save. A failed
// write to stdout returns before the explanation and the save.
int run_solve(const BatchOptions& options, bool utf8) {
    if (!enter_values(options)) return BATCH_ERROR;
    session_solve();
    BatchResult result = batch_result();
    const Explanation& e = result.explanation;
    // An incomplete solve still writes its report and saves; only the exit status and the forced
    // explanation differ.
    int status = result.complete ? BATCH_OK : BATCH_UNSOLVED;
    std::string out;
    switch (options.format) {
    case OutputFormat::Text: out = text_report(utf8); break;
    case OutputFormat::Csv: out = csv_report(); break;
    case OutputFormat::Json: out = json_report(result); break;
    }
    if (!write_stdout(out)) return BATCH_ERROR;
    // The explanation goes to stderr, so that the output stays one format.
    if (options.explain || status != BATCH_OK) write_explanation(stderr, e, utf8);
    if (!options.save.empty()) {
        std::string error;
        // The note is set before session_save and cleared with an empty string only after it
        // succeeds; the path is quoted with a cap of 4096.
        StopSignals::note(quoted_input(options.save, 4096) + " is left as it was");
        if (!session_save(save_path(options.save), error)) {
            // A FIFO with no reader gets its own message in place of the one from session_save.
            if (is_fifo(options.save)) error = "a FIFO that no one reads: the model was not saved";
            return fail(quoted_input(options.save, 4096) + ": " + error);
        }
        StopSignals::note("");
    }
    return status;
}

int run(int argc, char** argv) {
    BatchOptions options;
    std::string error;
    // Options are parsed before StopSignals is set up and before the session starts, so a usage
    // error touches nothing.
    if (!parse_batch_options(argc, argv, options, error)) return usage_error(error);
    StopSignals stop_signals(program);
    bool utf8 = terminal_is_utf8();
    if (!session_start()) return fail("Out of memory");
    // The solver settings of ZAVRIN.CFG, as the screen reads them; the
    // command line overrides them.
    if (!session_read_configuration(error)) return fail("ZAVRIN.CFG: " + error);
    // The configured value stays unless the option or its --no- form was given.
    if (options.robustGiven) session_use_robust_iteration(options.robust);
    if (options.blocksGiven) session_use_block_solving(options.blocks);
    std::string warning;
    std::string model = quoted_input(options.model, 4096);
    if (!session_load(options.model, error, warning)) return fail(model + ": " + error);
    // A warning from loading is printed and the run goes on.
    if (!warning.empty()) std::fprintf(stderr, "%s: %s: %s\n", program, model.c_str(), warning.c_str());
    // Table mode also covers --solve with --sweep, which parse_batch_options maps to
    // BatchMode::Table.
    if (options.mode == BatchMode::Table) return run_table(options, program);
    return run_solve(options, utf8);
}

}  // namespace

int batch_main(int argc, char** argv) {
    if (argc > 0 && argv[0] && *argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        program = slash ? slash + 1 : argv[0];
    }
    // Memory can run short anywhere (a huge line, a machine under a limit):
    // that is a clear error, never an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program);  // nothing more is allocated
        return BATCH_ERROR;
    }
}
