// The real terminal (being built).
#include "platform/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void require_terminal() {
    if (isatty(0) && isatty(1)) return;
    std::fprintf(stderr, "zavrin: needs a terminal on standard input and output\n");
    std::exit(1);
}

void terminal_start() {}
void terminal_stop() {}
