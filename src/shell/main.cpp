// Zavrin's entry point: batch mode when asked for; otherwise checks for a
// terminal, opens it, and runs the program on it until the user quits.
#include <cstdlib>

#include "batch/batch_main.h"
#include "platform/terminal.h"
#include "shell/startup.h"

static int register_at_exit(void (*handler)()) { return std::atexit(handler); }

int main(int argc, char** argv) {
    if (batch_requested(argc, argv)) return batch_main(argc, argv);
    require_terminal();
    terminal_start();
    register_exit_handler = register_at_exit;
    run_program(argc, argv);
}
