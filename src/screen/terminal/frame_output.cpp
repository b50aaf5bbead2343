// Frames in one write (see frame_output.h).
//
// The buffer: curses allocates it when the screen is opened, sized by the
// screen's lines and columns, and keeps it when the screen is resized. So
// the screen is opened as if it were at least FRAME_LINES x FRAME_COLUMNS
// (through LINES and COLUMNS in the environment, which curses reads when it
// opens a screen) and then sized to the real terminal.
//
// The cursor and the bell: curses writes curs_set's and beep's sequences at
// once, each a write of its own. Its output routine that appends to the
// screen's buffer is exported by the library (not declared in its headers);
// where it is there, the sequences go into the buffer and leave with the
// next refresh. Otherwise curs_set and beep are used as they are.
#include "screen/terminal/frame_output.h"

#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <sys/ioctl.h>

extern "C" int _nc_outch_sp(SCREEN*, int) __attribute__((weak));

namespace {

constexpr int FRAME_LINES = 80;
constexpr int FRAME_COLUMNS = 200;  // (80 + 2) x (200 + 6) bytes: about 16.5 KB

SCREEN* framed = nullptr;

// A positive number from the environment, or 0.
int environment_number(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return 0;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    return *end == '\0' && n > 0 && n < 10000 ? static_cast<int>(n) : 0;
}

// The size curses would take: the environment's, else the terminal's, else
// the terminal description's.
void wanted_size(int* rows, int* cols) {
    winsize size{};
    bool known = ioctl(1, TIOCGWINSZ, &size) == 0;
    *rows = environment_number("LINES");
    *cols = environment_number("COLUMNS");
    if (*rows == 0) *rows = known && size.ws_row > 0 ? size.ws_row : tigetnum(const_cast<char*>("lines"));
    if (*cols == 0) *cols = known && size.ws_col > 0 ? size.ws_col : tigetnum(const_cast<char*>("cols"));
    if (*rows <= 0) *rows = 24;
    if (*cols <= 0) *cols = 80;
}

// Sets an environment variable for the duration of the object, then puts
// back what was there.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, int value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, std::to_string(value).c_str(), 1);
    }
    ~EnvironmentOverride() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

int append_to_frame(SCREEN* screen, int c) { return _nc_outch_sp(screen, c); }

// Puts a terminal description's string into the frame; false when the
// string or the buffer's routine is missing.
bool put_in_frame(const char* capability) {
    if (!_nc_outch_sp || !framed) return false;
    char* value = tigetstr(const_cast<char*>(capability));
    if (!value || value == reinterpret_cast<char*>(-1)) return false;
    tputs_sp(framed, value, 1, append_to_frame);
    return true;
}

}  // namespace

SCREEN* open_framed_screen(const char* type) {
    int rows = 0, cols = 0;
    wanted_size(&rows, &cols);
    SCREEN* screen = nullptr;
    {
        EnvironmentOverride fake_rows("LINES", rows > FRAME_LINES ? rows : FRAME_LINES);
        EnvironmentOverride fake_cols("COLUMNS", cols > FRAME_COLUMNS ? cols : FRAME_COLUMNS);
        screen = newterm(type, stdout, stdin);
    }
    if (!screen) return nullptr;
    set_term(screen);
    resize_term(rows, cols);
    framed = screen;
    return screen;
}

void start_framed_output() {
    curs_set(0);
    typeahead(-1);
    endwin();
    doupdate();
}

void frame_cursor_visible(bool visible) {
    if (!put_in_frame(visible ? "cnorm" : "civis")) curs_set(visible ? 1 : 0);
}

bool frame_bell() {
    if (put_in_frame("bel")) return true;
    ::beep();
    return false;
}
