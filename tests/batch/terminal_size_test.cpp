// The terminal's size when the descriptor is no terminal: COLUMNS and
// LINES when they are whole numbers above zero, each on its own, else
// 80 x 24.
#include "batch/terminal_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(TerminalSize, NoTerminalTakesTheEnvironmentOrEightyByTwentyFour) {
    const struct {
        const char* columns;  // null: unset
        const char* lines;
        int cols, rows;
    } cases[] = {
        {nullptr, nullptr, 80, 24}, {"132", "50", 132, 50}, {"132", nullptr, 132, 24}, {nullptr, "50", 80, 50},
        {"0", "-3", 80, 24},        {"12x", "", 80, 24},    {"abc", "40", 80, 40},
    };
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const char* saved_columns = std::getenv("COLUMNS");
    const char* saved_lines = std::getenv("LINES");
    std::string keep_columns = saved_columns ? saved_columns : "", keep_lines = saved_lines ? saved_lines : "";
    for (const auto& c : cases) {
        c.columns ? setenv("COLUMNS", c.columns, 1) : unsetenv("COLUMNS");
        c.lines ? setenv("LINES", c.lines, 1) : unsetenv("LINES");
        int cols = -1, rows = -1;
        terminal_size(pipe_ends[1], cols, rows);
        EXPECT_EQ(cols, c.cols) << (c.columns ? c.columns : "(unset)");
        EXPECT_EQ(rows, c.rows) << (c.lines ? c.lines : "(unset)");
    }
    saved_columns ? setenv("COLUMNS", keep_columns.c_str(), 1) : unsetenv("COLUMNS");
    saved_lines ? setenv("LINES", keep_lines.c_str(), 1) : unsetenv("LINES");
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
