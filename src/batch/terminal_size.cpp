// The terminal's size from the terminal driver or the environment (see
// terminal_size.h).
#include "batch/terminal_size.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int DEFAULT_COLS = 80, DEFAULT_ROWS = 24;

// The variable's value when it is a whole number above zero.
void read_size(const char* variable, int& size) {
    const char* text = std::getenv(variable);
    if (!text) return;
    int number = 0;
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, number);
    if (error == std::errc() && stop == end && number > 0) size = number;
}

}  // namespace

void terminal_size(int fd, int& cols, int& rows) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        cols = size.ws_col;
        rows = size.ws_row;
        return;
    }
    cols = DEFAULT_COLS;
    rows = DEFAULT_ROWS;
    read_size("COLUMNS", cols);
    read_size("LINES", rows);
}
