// The real terminal: opening curses, and leaving the terminal usable on
// every way out.
//
// Input runs raw but keeps the terminal's signals: Ctrl-C raises SIGINT (the
// break), Ctrl-Z suspends (curses' own handler leaves and re-enters screen
// mode, and the screen is repainted on resume). Flow control is off so Ctrl-Q
// and Ctrl-S arrive, Ctrl-\ and Ctrl-V arrive as plain characters, and Esc
// answers after a short delay. SIGTERM, SIGHUP and fatal signals restore the
// terminal with async-signal-safe calls only (the saved terminal modes and
// escape sequences prepared at start), then end the process by the signal.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/break_flag.h"
#include "platform/render_curses.h"
#include "platform/renderer.h"

namespace {

constexpr int ESC_DELAY_MS = 25;

bool running = false;
termios shell_modes{};  // the terminal as the shell left it
bool have_shell_modes = false;
char leave_sequence[256];  // leave the alternate screen, cursor on, plain attributes
std::size_t leave_length = 0;

void append_capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (!value || value == reinterpret_cast<char*>(-1)) return;
    std::size_t n = std::strlen(value);
    if (leave_length + n >= sizeof leave_sequence) return;
    std::memcpy(leave_sequence + leave_length, value, n);
    leave_length += n;
}

bool has_capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return value && value != reinterpret_cast<char*>(-1);
}

void prepare_leave_sequence() {
    leave_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmkx");
    append_capability("rmcup");
}

// Async-signal-safe restore: terminal modes and the prepared sequence.
void restore_in_handler() {
    if (!running) return;
    if (leave_length) {
        ssize_t ignored = write(1, leave_sequence, leave_length);
        (void)ignored;
    }
    if (have_shell_modes) tcsetattr(0, TCSADRAIN, &shell_modes);
}

extern "C" void on_ending_signal(int signal_number) {
    restore_in_handler();
    running = false;
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

extern "C" void on_resize(int) { curses_request_resize(); }

extern "C" void on_continue(int) { curses_request_repaint(); }

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

// The sequences terminals send for the keys we read, whatever their
// description says: tmux, screen, rxvt and the Linux console send other
// forms for Home, End and the function keys than xterm does.
void define_common_key_sequences() {
    struct Sequence {
        const char* bytes;
        int key;
    } const sequences[] = {
        {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME},  {"\033OH", KEY_HOME},
        {"\033[4~", KEY_END},  {"\033[8~", KEY_END},  {"\033[F", KEY_END},   {"\033OF", KEY_END},
        {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},   {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
        {"\033[Z", KEY_BTAB},  {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT},
        {"\033[D", KEY_LEFT},  {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OC", KEY_RIGHT},
        {"\033OD", KEY_LEFT},  {"\033OP", KEY_F(1)},  {"\033OQ", KEY_F(2)},  {"\033OR", KEY_F(3)},
        {"\033OS", KEY_F(4)},  {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)},
        {"\033[14~", KEY_F(4)}, {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
        {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    };
    for (const Sequence& s : sequences)
        if (key_defined(s.bytes) == 0) define_key(s.bytes, s.key);
}

// Raw input, but with the terminal's signals kept and flow control off.
void set_input_modes() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    define_common_key_sequences();
    termios modes{};
    if (tcgetattr(0, &modes) == 0) {
        modes.c_lflag |= ISIG;
        modes.c_lflag &= static_cast<tcflag_t>(~IEXTEN);
        modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        tcsetattr(0, TCSADRAIN, &modes);
    }
    def_prog_mode();  // curses keeps these modes across suspend and resume
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

extern "C" void stop_at_exit() { terminal_stop(); }

}  // namespace

void require_terminal() {
    if (isatty(0) && isatty(1)) return;
    std::fprintf(stderr, "zavrin: standard input and output must be a terminal\n");
    std::exit(1);
}

void terminal_start() {
    if (running) return;
    std::setlocale(LC_ALL, "");
    have_shell_modes = tcgetattr(0, &shell_modes) == 0;
    install(SIGWINCH, on_resize);  // before curses starts, so curses leaves it to us
    const char* type = std::getenv("TERM");
    int setup_error = 0;
    if (!type || !*type) {
        std::fprintf(stderr, "zavrin: TERM is not set; set it to the type of your terminal (for example xterm-256color)\n");
        std::exit(1);
    }
    if (setupterm(const_cast<char*>(type), 1, &setup_error) != OK) {
        std::fprintf(stderr,
                     "zavrin: unknown terminal type \"%s\"; set TERM to the type of your terminal "
                     "(for example xterm-256color)\n",
                     type);
        std::exit(1);
    }
    if (!has_capability("cup")) {
        std::fprintf(stderr, "zavrin: the terminal type \"%s\" cannot place the cursor; a full-screen terminal is needed\n",
                     type);
        std::exit(1);
    }
    del_curterm(cur_term);
    SCREEN* screen = newterm(type, stdout, stdin);
    if (!screen) {
        std::fprintf(stderr, "zavrin: cannot open the terminal \"%s\"\n", type);
        std::exit(1);
    }
    set_term(screen);
    set_escdelay(ESC_DELAY_MS);
    set_input_modes();
    prepare_leave_sequence();
    running = true;
    install_break_handler();  // Ctrl-C is the break key from the first moment, never an abort
    install(SIGTERM, on_ending_signal);
    install(SIGHUP, on_ending_signal);
    static const int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT};
    for (int fatal : FATAL_SIGNALS) install(fatal, on_ending_signal);
    install(SIGCONT, on_continue);
    std::atexit(stop_at_exit);
    curses_renderer_init(locale_is_utf8() ? 1 : 0);
    use_renderer(curses_renderer());
}

void terminal_stop() {
    if (!running) return;
    running = false;
    curs_set(1);
    endwin();
    use_renderer(nullptr);
}
