// The command line of the interactive program, read before the terminal is
// touched: zavrin [OPTION]... [MODEL].
//
// Options follow the conventions of GNU programs (getopt_long): -h/--help
// prints the usage on standard output, -V/--version the version string;
// both end the program with status 0. An unknown option, or a missing or
// unexpected option argument, is a usage error: one line saying what is
// wrong and a hint to --help on standard error, status 2. "--" ends the
// options, so a model whose name begins with "-" can be named after it.
// Only the first MODEL named is loaded; further names are ignored.
// --recover (with --list, or alone and then without MODEL) asks for the
// recovery files instead of a model: recover_option.h does the rest.
// --large lifts the size limits of a model before ZAVRIN.CFG and MODEL are
// read, whatever the file's L setting says.
// --blocks makes every solve go by blocks (as ZAVRIN.CFG's D: Y does).
#pragma once

#include <cstdio>

// Exit status of a usage error.
constexpr int EXIT_USAGE = 2;

struct CommandLine {
    bool run = false;              // start the program (else exit with `exit_code`)
    int exit_code = 0;             // when not running
    const char* model = nullptr;   // the model to open at start, or null
    bool recover = false;          // --recover: open the newest recovery file
    bool list = false;             // --list (with --recover): list them instead
    bool large = false;            // --large: large models on for the whole run
    bool blocks = false;           // --blocks: every solve goes by blocks
};

// Reads the arguments; writes the usage, version or error text to `out` or
// `err` as described above. Does not change `argv`'s strings; getopt_long
// may reorder the pointers.
CommandLine read_command_line(int argc, char** argv, std::FILE* out, std::FILE* err);

// The usage text: every way of calling the program, interactive and batch,
// with one line per option.
void print_usage(std::FILE* to);
