// Batch mode: solving a model, or a table of cases, without the screen.
//
// `zavrin --solve MODEL ...` loads the model, enters the --set and --guess
// values, runs the F9 solve and writes the sheets as text, CSV or JSON;
// `zavrin --table ROWS.csv MODEL ...` solves the model once per row of
// inputs and writes a CSV of results. The terminal is never initialised,
// so both work in pipes, cron and CI. Exit status: 0 when every solve
// succeeded with every active rule satisfied, 1 when one failed or left
// rules unsatisfied (the explanation then goes to stderr), 2 for a usage
// error, an unreadable or invalid file, or an unknown name.
#pragma once

#include <string>

constexpr int BATCH_OK = 0;
constexpr int BATCH_UNSOLVED = 1;
constexpr int BATCH_ERROR = 2;

// True when the arguments ask for batch mode (--solve or --table), and not
// for --help or --version, which the program answers as a whole.
bool batch_requested(int argc, char** argv);

// "--help" or "--version" when batch options come with a request for help
// or the version (--help, -h, --version, -V, anywhere among them, the
// first one counting); nullptr otherwise.
const char* batch_help_request(int argc, char** argv);

// Writes the bytes to stdout and flushes; false (with the reason on stderr)
// when they could not be written.
bool write_stdout(const std::string& bytes);

// Runs batch mode; returns the exit status.
int batch_main(int argc, char** argv);
