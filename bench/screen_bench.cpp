// The full-screen program on a large model, timed in-process: keys go into
// the headless backend, the main loop carries each one out and paints the
// status line and the cell highlight again, and the time runs until the
// program waits for the next key, so every figure is from a key to the
// repainted screen.
//
// The model is the chain of 10,000 rules "x1 = x0 + 1" to
// "x10000 = x9999 + 1" with x0 an input (x0 to x10000 listed on the variable
// sheet in that order), written to a scratch folder and
// loaded from the command line with large models on (--large). The figures
// (median and largest of the runs, in microseconds): the load, a cursor
// move (Down and Up) and a page (PgDn and PgUp) at row 5,000 of the rule
// sheet and of the variable sheet, Home and End, F7 to row 5,000, Ins and
// the delete of that row, F9 (solve) and Ctrl-L (repaint).
//
// Usage: zavrin_screen_bench [rules] [runs]   (10000 and 201 unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/system/memory.h"
#include "screen/shell/main_loop.h"
#include "screen/shell/shell_reset.h"
#include "screen/shell/startup.h"
#include "screen/terminal/keyboard.h"
#include "screen/terminal/render_headless.h"

namespace {

struct Waiting {};  // thrown when the program waits for a key and none is queued

void stop_at_wait() { throw Waiting{}; }
void no_exit(int) { throw Waiting{}; }

using Clock = std::chrono::steady_clock;

// Runs the main loop until it waits for a key; the time it took in microseconds.
double run_until_waiting() {
    auto start = Clock::now();
    try {
        for (;;) main_loop_step();
    } catch (const Waiting&) {
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double keys(std::initializer_list<KeyCode> codes) {
    for (KeyCode code : codes) headless_push_key(code);
    return run_until_waiting();
}

// F7, the row number and Enter, all queued before the program runs on.
double jump_to(const std::string& row) {
    headless_push_key(KEY_F7);
    headless_push_text(row.c_str());
    headless_push_key(KEY_ENTER);
    return run_until_waiting();
}

std::string write_chain(const std::filesystem::path& dir, int rules) {
    std::filesystem::path path = dir / "CHAIN.QV";
    std::ofstream out(path, std::ios::binary);
    out << "QV!2\r\n=v\r\n#1\r\n:n\r\nx0\r\n:v\r\n1\r\n:s\r\ni\r\n";
    for (int i = 1; i <= rules; ++i) out << '#' << (i + 1) << "\r\n:n\r\nx" << i << "\r\n";
    out << "=r\r\n";
    for (int i = 1; i <= rules; ++i)
        out << '#' << i << "\r\n:r\r\nx" << i << " = x" << (i - 1) << " + 1\r\n";
    return path.string();
}

struct Figure {
    const char* what;
    std::vector<double> times;
};

void report(const Figure& f) {
    std::vector<double> t = f.times;
    std::sort(t.begin(), t.end());
    std::printf("%-44s median %9.1f us   max %9.1f us   (%zu runs)\n", f.what, t[t.size() / 2], t.back(), t.size());
}

// Times `step` `runs` times; `undo` (untimed) puts the screen back between runs.
Figure measure(const char* what, int runs, const std::function<double()>& step,
               const std::function<void()>& undo = nullptr) {
    Figure f{what, {}};
    for (int i = 0; i < runs; ++i) {
        f.times.push_back(step());
        if (undo) undo();
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int rules = argc > 1 ? std::atoi(argv[1]) : 10000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 201;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zavrin-screen-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    setenv("XDG_STATE_HOME", dir.c_str(), 1);  // recovery files stay in the scratch folder
    std::string model = write_chain(dir, rules);

    heap_reset();
    names_reset();
    variables_reset();
    shell_reset();
    large_option = 1;
    headless_start(1);
    headless_on_empty(stop_at_wait);
    program_exit = no_exit;
    headless_push_key(' ');  // a key waiting: no start-up notice
    std::string program = "zavrin";
    char* args[] = {program.data(), model.data(), nullptr};
    auto start = Clock::now();
    try {
        run_program(2, args);
    } catch (const Waiting&) {
    }
    double load_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    std::printf("model: a chain of %d rules; start with the model loaded: %.1f ms\n", rules, load_us / 1000);
    std::printf("%s\n%s\n", screen_text_row(0).c_str(), screen_text_row(1).c_str());

    std::string middle = std::to_string(rules / 2);
    std::vector<Figure> figures;
    keys({KEY_F6});  // the rule sheet in one window
    jump_to(middle);
    std::printf("%s\n%s\n", screen_text_row(0).c_str(), screen_text_row(1).c_str());
    figures.push_back(measure("rule sheet: Down at row 5,000", runs, [] { return keys({KEY_DOWN}); },
                              [] { keys({KEY_UP}); }));
    figures.push_back(measure("rule sheet: Up at row 5,000", runs, [] { return keys({KEY_UP}); },
                              [] { keys({KEY_DOWN}); }));
    figures.push_back(measure("rule sheet: PgDn at row 5,000", runs, [] { return keys({KEY_PGDN}); },
                              [] { keys({KEY_PGUP}); }));
    figures.push_back(measure("rule sheet: PgUp at row 5,000", runs, [] { return keys({KEY_PGUP}); },
                              [] { keys({KEY_PGDN}); }));
    figures.push_back(measure("rule sheet: End", runs, [] { return keys({KEY_END}); },
                              [middle] { jump_to(middle); }));
    figures.push_back(measure("rule sheet: Home", runs, [] { return keys({KEY_HOME}); },
                              [middle] { jump_to(middle); }));
    figures.push_back(measure("rule sheet: F7 to row 5,000 (from row 1)", runs,
                              [middle] { return jump_to(middle); }, [] { keys({KEY_HOME}); }));
    jump_to(middle);
    figures.push_back(measure("rule sheet: Ins at row 5,000", runs / 4 + 1, [] { return keys({KEY_INS}); },
                              [] { keys({'/', 'D', KEY_ENTER}); }));
    figures.push_back(measure("rule sheet: / D Enter (delete row 5,000)", runs / 4 + 1,
                              [] { return keys({'/', 'D', KEY_ENTER}); }, [] { keys({KEY_INS}); }));
    // Move rows: rows 5,000 to 5,999 up to row 2, and rows 2 and 3 down to
    // row 9,000 (the 8,998 rows between move up in front of them).
    figures.push_back(measure("/ M: 1,000 rows from 5,000 to row 2", 5, [middle] {
        jump_to(middle);
        headless_push_key('/');
        headless_push_key('M');
        headless_push_key(KEY_F7);
        headless_push_text("5999");
        headless_push_key(KEY_ENTER);
        headless_push_key(KEY_ENTER);
        headless_push_key(KEY_F7);
        headless_push_text("2");
        headless_push_key(KEY_ENTER);
        return keys({KEY_ENTER});
    }));
    figures.push_back(measure("/ M: rows 2 and 3 down to row 9,000", 5, [] {
        jump_to("2");
        headless_push_key('/');
        headless_push_key('M');
        headless_push_key(KEY_DOWN);
        headless_push_key(KEY_ENTER);
        headless_push_key(KEY_F7);
        headless_push_text("9000");
        headless_push_key(KEY_ENTER);
        return keys({KEY_ENTER});
    }));
    keys({'=', 'V'});
    jump_to(middle);
    figures.push_back(measure("variable sheet: Down at row 5,000", runs, [] { return keys({KEY_DOWN}); },
                              [] { keys({KEY_UP}); }));
    figures.push_back(measure("variable sheet: PgDn at row 5,000", runs, [] { return keys({KEY_PGDN}); },
                              [] { keys({KEY_PGUP}); }));
    figures.push_back(measure("variable sheet: 7 Enter into an input at 5,000", runs, [] {
        headless_push_text("7");
        return keys({KEY_ENTER});
    }));
    figures.push_back(measure("variable sheet: F9 after that input", 11, [] { return keys({KEY_F9}); },
                              [] { headless_push_text("7"); keys({KEY_ENTER}); }));
    keys({'=', 'R'});
    jump_to(middle);
    figures.push_back(measure("rule sheet: a rule retyped at row 5,000", runs, [] {
        headless_push_text("x5000 = x4999 + 1");
        return keys({KEY_ENTER});
    }));
    keys({'=', 'V'});
    figures.push_back(measure("F9 (solve) to the repainted screen", 11, [] { return keys({KEY_F9}); }));
    std::printf("%s\n", screen_text_row(0).c_str());
    figures.push_back(measure("Ctrl-L (repaint)", runs, [] { return keys({KEY_REDRAW}); }));
    // Every other rule deleted leaves the arena full of holes between the
    // rules that stay: the free list the status line's figure walks.
    keys({'=', 'R', KEY_HOME});
    for (int i = 0; i < rules / 2; ++i) keys({'/', 'D', KEY_ENTER, KEY_DOWN});
    jump_to(std::to_string(rules / 4));
    std::printf("%s\n", screen_text_row(0).c_str());
    figures.push_back(measure("after every other rule deleted: Down", runs, [] { return keys({KEY_DOWN}); },
                              [] { keys({KEY_UP}); }));
    figures.push_back(measure("after every other rule deleted: free memory", runs, [] {
        auto start = Clock::now();
        volatile std::size_t blocks = heap_free_blocks();
        (void)blocks;
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }));
    for (const Figure& f : figures) report(f);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
