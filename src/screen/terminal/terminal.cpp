// The real terminal: opening curses, and leaving the terminal usable on
// every way out.
//
// Input runs raw but keeps the terminal's signals: Ctrl-C raises SIGINT (the
// break), Ctrl-Z suspends (curses' own handler leaves and re-enters screen
// mode, and the screen is repainted on resume). Flow control is off so Ctrl-Q
// and Ctrl-S arrive, Ctrl-\ and Ctrl-V arrive as plain characters, and Esc
// answers after a short delay. Every signal whose default action ends the
// process (SIGTERM, SIGHUP, the fatal ones, SIGUSR1, SIGALRM, ...) restores
// the terminal with async-signal-safe calls only (the saved terminal modes
// and escape sequences prepared at start), then ends the process by the
// signal. SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past
// the file-size limit then fails with an error that the caller reports.
// SIGHUP and SIGTERM may be held back for the ending hook (terminal.h).
#include "screen/terminal/terminal.h"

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

#include "engine/system/break_flag.h"
#include "screen/terminal/frame_output.h"
#include "screen/terminal/render_curses.h"
#include "screen/terminal/renderer.h"

namespace {

constexpr int ESC_DELAY_MS = 25;
constexpr unsigned HELD_ENDING_SECONDS = 5;  // the key reader must get there by then
unsigned ending_hook_seconds = 20;  // and the hook finish by then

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

EndingHook ending_hook = nullptr;
EndingDeadline ending_deadline = nullptr;
bool ending_handlers_installed = false;
const volatile std::sig_atomic_t* hold_ending_while = nullptr;
volatile std::sig_atomic_t held_signal = 0;    // SIGHUP or SIGTERM waiting for the key reader
volatile std::sig_atomic_t hook_running = 0;

bool may_hold(int signal_number) {
    return (signal_number == SIGHUP || signal_number == SIGTERM) && ending_handlers_installed && ending_hook &&
           hold_ending_while &&
           *hold_ending_while;
}

// Ends the process by the signal, with its default action (async-signal-safe).
void end_by_signal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);  // not reached: the signal ends the process
}

// A closing terminal and a logout send SIGHUP and SIGTERM one after the
// other: once the first is held, the next ones wait with it, and only the
// deadline (SIGALRM) or SIGKILL ends the save early.
extern "C" void on_ending_signal(int signal_number) {
    if (signal_number == SIGHUP || signal_number == SIGTERM) {
        if (hook_running || held_signal) return;  // already ending through the hook
        if (may_hold(signal_number)) {
            held_signal = signal_number;
            raise_break();  // a long operation stops at its next poll
            alarm(HELD_ENDING_SECONDS);
            return;
        }
    }
    bool deadline_passed = signal_number == SIGALRM && held_signal;
    if (deadline_passed) signal_number = held_signal;
    restore_in_handler();
    running = false;
    if (deadline_passed && ending_deadline) ending_deadline();
    end_by_signal(signal_number);
}

// Signals whose default action does not end the process, or that the
// program handles otherwise (the break, resizing, suspending).
bool ends_by_default(int signal_number) {
    switch (signal_number) {
    case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH: case SIGSTOP: case SIGTSTP: case SIGTTIN: case SIGTTOU:
    case SIGKILL: case SIGINT: case SIGPIPE: case SIGXFSZ:
        return false;
    default:
        return true;
    }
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

// The ending handler runs with SIGHUP, SIGTERM and SIGALRM held back, so
// that signals sent together are handled one after the other, in the order
// they came, and never in the middle of one another.
void install_ending_handler(int signal_number) {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGHUP);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGALRM);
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
    // Only the character set is taken from the environment, as in batch
    // mode: numbers are written and read with a point whatever the user's
    // locale, a locale missing for some other part (dates, messages, ...)
    // no longer turns the whole screen to plain ASCII, and the start-up
    // loads one part of the locale instead of all of them.
    std::setlocale(LC_CTYPE, "");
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
    if (!open_framed_screen(type)) {
        std::fprintf(stderr, "zavrin: cannot open the terminal \"%s\"\n", type);
        std::exit(1);
    }
    set_escdelay(ESC_DELAY_MS);
    set_input_modes();
    start_framed_output();
    prepare_leave_sequence();
    running = true;
    install_break_handler();  // Ctrl-C is the break key from the first moment, never an abort
    terminal_install_ending_handlers();
    install(SIGPIPE, SIG_IGN);
    install(SIGXFSZ, SIG_IGN);
    install(SIGCONT, on_continue);
    std::atexit(stop_at_exit);
    curses_renderer_init(locale_is_utf8() ? 1 : 0);
    use_renderer(curses_renderer());
}

void terminal_install_ending_handlers() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (ends_by_default(signal_number)) install_ending_handler(signal_number);  // the C library's own refuse quietly
    ending_handlers_installed = true;
}

void terminal_hold_ending(EndingHook hook, const volatile std::sig_atomic_t* hold_while, EndingDeadline deadline) {
    ending_hook = hook;
    hold_ending_while = hold_while;
    ending_deadline = deadline;
}

void terminal_set_ending_deadline(unsigned seconds) { ending_hook_seconds = seconds; }

void terminal_end_if_asked() {
    if (!held_signal || hook_running) return;
    hook_running = 1;
    alarm(ending_hook_seconds);
    int signal_number = held_signal;
    break_flag = 0;  // the break raised for this is not the user's
    const char* message = ending_hook ? ending_hook(signal_number) : nullptr;
    terminal_stop();
    if (message) {
        std::fputs(message, stderr);
        std::fflush(stderr);
    }
    end_by_signal(signal_number);
}

void terminal_stop() {
    ending_handlers_installed = false;  // nothing is held once the terminal is left
    if (!running) return;
    running = false;
    curs_set(1);
    endwin();
    use_renderer(nullptr);
}
