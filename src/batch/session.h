// One model in memory, driven without a screen: what batch mode does with
// the engine.
//
// The engine starts headless (no display hooks, no terminal), a model file
// is read exactly as the load command reads it into an empty model, values
// are typed into a variable's Input column or given as first guesses
// through the same field accepts the sheets use, and the solve is the F9
// solve. A snapshot of the variables' values lets a table of cases start
// every row from the model as loaded. Texts in and out are UTF-8; the model
// keeps code page 437.
#pragma once

#include <string>
#include <vector>

struct Variable;

// Starts the engine headless. False when memory is exhausted.
bool session_start();

// Reads the model file (the default extension "QV" is tried first, as the
// load command does). Returns true when it loaded; otherwise `error` holds
// the load command's message. A complete load in which rules did not parse
// returns true with its warning in `warning`.
bool session_load(const std::string& path, std::string& error, std::string& warning);

// A rule the model file holds that did not parse: its row (from 1), its
// text and the parser's message for it.
struct UnparsedRule {
    int row;
    std::string text;
    std::string message;
};
// The loaded model's rules that did not parse, in row order.
std::vector<UnparsedRule> session_unparsed_rules();

// Reads the solver settings of the configuration file ZAVRIN.CFG in the
// current directory, as the full-screen program does at start (R: robust
// iteration, D: solve by blocks); the display settings it holds are checked and skipped. A
// missing file is normal. Returns false, with the screen's message in
// `error`, when a line is invalid; the settings before it stay.
bool session_read_configuration(std::string& error);

// The variable listed on the variable sheet under this name, or null.
Variable* session_find(const std::string& name);

// The variables listed on the variable sheet, in row order.
std::vector<Variable*> session_variables();

// As typing the text into the variable's Input column (value entry with
// expressions, symbolic values and the display unit). Returns true, or
// false with the refusal's message in `error`.
bool session_enter_input(Variable* variable, const std::string& text, std::string& error);

// As giving the variable the first guess (typed into its First Guess field,
// a number in the display unit) and status G: the iteration starts there.
bool session_enter_guess(Variable* variable, const std::string& text, std::string& error);

// Chooses the iterative method of every later solve: the robust iteration
// (which backs plain Newton up) when `robust`, else plain Newton steps only
// (the default, unless the configuration file said otherwise).
void session_use_robust_iteration(bool robust);

// Chooses whether every later solve goes by blocks (the configuration
// file's D, unless this overrides it).
void session_use_block_solving(bool blocks);

// The F9 solve.
void session_solve();

// The variables' values and first guesses, to go back to.
struct SessionSnapshot {
    struct Entry {
        Variable* variable;
        int type;
        double number;
        bool hasGuess;
        double guess;
    };
    std::vector<Entry> entries;
};
SessionSnapshot session_snapshot();
// Puts every value back (a first guess dropped since is not made again).
void session_restore(const SessionSnapshot& snapshot);

// Writes the model with the model writer to the host path, replacing the
// file there only with a complete one (write_model_file). Returns true, or false with the file
// error's text in `error`.
bool session_save(const std::string& path, std::string& error);

// A code page 437 text as UTF-8, and a UTF-8 argument as code page 437.
std::string session_utf8(const unsigned char* bytes, int length);
std::string session_cp437(const std::string& utf8);
