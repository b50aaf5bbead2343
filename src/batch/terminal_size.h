// The size of the terminal a chart is drawn on, without curses.
#pragma once

// The columns and lines of the terminal on the descriptor (TIOCGWINSZ);
// when it is no terminal or does not say, COLUMNS and LINES from the
// environment (each on its own, when a whole number above zero); else 80
// columns and 24 lines.
void terminal_size(int fd, int& cols, int& rows);
