// Zavrin's entry point: batch mode when asked for; otherwise reads the
// command line (help, version and usage errors need no terminal), then
// answers --recover --list, checks for a terminal, opens it, and runs the
// program on it (on the newest recovery file for --recover) until the user
// quits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/batch_main.h"
#include "screen/shell/command_line.h"
#include "screen/shell/configuration.h"
#include "screen/shell/recover_option.h"
#include "screen/shell/startup.h"
#include "screen/terminal/terminal.h"

static int register_at_exit(void (*handler)()) { return std::atexit(handler); }

int main(int argc, char** argv) {
    if (batch_requested(argc, argv)) return batch_main(argc, argv);
    // Help or the version asked for among batch options: answered alone.
    const char* request = batch_help_request(argc, argv);
    char* alone[] = {argv[0], const_cast<char*>(request), nullptr};
    CommandLine line = request ? read_command_line(2, alone, stdout, stderr) : read_command_line(argc, argv, stdout, stderr);
    if (!line.run) return std::fflush(stdout) == 0 ? line.exit_code : 1;  // a lost --help is a failure
    blocks_from_command_line = line.blocks;
    std::string recovered;
    if (line.recover) {
        int status = run_recover_option(line.list, stdout, stderr, recovered);
        if (status >= 0) return std::fflush(stdout) == 0 ? status : 1;
        line.model = recovered.c_str();
    }
    large_option = line.large ? 1 : 0;
    char* program_args[] = {argv[0], const_cast<char*>(line.model), nullptr};
    require_terminal();
    terminal_start();
    register_exit_handler = register_at_exit;
    run_program(line.model ? 2 : 1, program_args);
}
