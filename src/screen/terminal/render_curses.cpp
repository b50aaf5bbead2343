// The terminal backend: video memory onto a curses screen, keys from curses.
//
// present() writes the 80 x 25 cells into curses' screen and lets curses
// send only what changed, in one write (frame_output.h); the cursor's
// visibility and a bell rung since the last frame go out in the same write. Attributes become colour pairs: the foreground
// nibble with its bright bit, the background nibble (its bright bit too,
// where the terminal has 16 colours). Without colours (or with NO_COLOR)
// they become normal, bold and reverse video. A terminal smaller than
// 80 x 25 shows what fits and a notice on its last row; a larger one shows
// the screen at its top left.
//
// Keys: curses decodes the terminal's sequences; key_map.h turns them into
// keyboard words. Waiting is done in slices of a tenth of a second, so a
// break (SIGINT), a resize or a held SIGHUP or SIGTERM is seen promptly
// while a key is awaited.
#include "screen/terminal/render_curses.h"

#include <curses.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ioctl.h>

#include "engine/system/break_flag.h"
#include "engine/system/cp437.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/bios_keys.h"
#include "screen/terminal/frame_output.h"
#include "screen/terminal/key_map.h"
#include "screen/terminal/renderer.h"
#include "screen/terminal/screen_buffer.h"
#include "screen/terminal/terminal.h"

namespace {

constexpr int WAIT_SLICE_MS = 100;
constexpr const char* SIZE_NOTICE = " Zavrin needs a terminal of 80 x 25 or more ";

bool unicode = true;
bool colours = false;
bool sixteen_colours = false;
short pair_of[256];  // attribute -> colour pair, 0 when not made yet
short next_pair = 1;

uint8_t shown[SCREEN_BYTES];
int shown_cursor_column = -1, shown_cursor_row = -1;
int shown_cursor_visible = -1;  // -1: unknown (sent again with the next frame)
bool shown_valid = false;
bool bell_queued = false;  // a bell waits in curses' buffer for the next frame
volatile std::sig_atomic_t repaint_requested = 0;
volatile std::sig_atomic_t resize_requested = 0;
int last_break_serial = 0;

KeyDecoder decoder{};
int waiting_words[2];
int waiting_count = 0;

long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// PC colour numbers (blue bit 0, green bit 1, red bit 2) to curses ones.
constexpr short CURSES_COLOUR[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short colour_of(int pc_colour) {
    short c = CURSES_COLOUR[pc_colour & 7];
    return (pc_colour & 8) && sixteen_colours ? static_cast<short>(c + 8) : c;
}

short pair_for(uint8_t attribute) {
    uint8_t key = sixteen_colours ? attribute : static_cast<uint8_t>(attribute & 0x77);
    if (pair_of[key]) return pair_of[key];
    if (next_pair >= COLOR_PAIRS) return 0;
    init_pair(next_pair, colour_of(key & 0x0F), colour_of(key >> 4));
    pair_of[key] = next_pair;
    return next_pair++;
}

// Brightness of a PC colour, for choosing reverse video on monochrome.
int lightness(int pc_colour) {
    return (pc_colour & 1) * 1 + ((pc_colour >> 1) & 1) * 6 + ((pc_colour >> 2) & 1) * 3 + ((pc_colour >> 3) & 1) * 10;
}

void cell_look(uint8_t attribute, attr_t* attrs, short* pair) {
    *attrs = A_NORMAL;
    *pair = 0;
    if (colours) {
        *pair = pair_for(attribute);
        if ((attribute & 0x08) && !sixteen_colours) *attrs |= A_BOLD;
        return;
    }
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    if (bg && lightness(bg) > lightness(fg)) *attrs |= A_REVERSE;
    if (fg & 0x08) *attrs |= A_BOLD;
}

void draw_cell(int row, int column, uint8_t character, uint8_t attribute) {
    wchar_t text[2] = {0, 0};
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    bool invisible = !colours && fg == 0 && (bg & 7) == 0;
    if (invisible)
        text[0] = L' ';
    else if (unicode)
        text[0] = static_cast<wchar_t>(cp437_to_unicode(character));
    else
        text[0] = static_cast<wchar_t>(cp437_to_ascii(character));
    attr_t attrs;
    short pair;
    cell_look(attribute, &attrs, &pair);
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &cell);  // the terminal's last cell reports an error but is drawn
}

void draw_size_notice() {
    int length = static_cast<int>(std::strlen(SIZE_NOTICE));
    if (length > COLS) length = COLS;
    wattr_set(stdscr, A_REVERSE, 0, nullptr);
    mvwaddnstr(stdscr, LINES - 1, 0, SIZE_NOTICE, length);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void present() {
    bool full = repaint_requested || resize_requested || !shown_valid;
    if (!full && !bell_queued && cursor_column == shown_cursor_column && cursor_row == shown_cursor_row &&
        std::memcmp(shown, video_memory, SCREEN_BYTES) == 0)
        return;
    if (resize_requested) {
        resize_requested = 0;
        winsize size{};
        if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) resize_term(size.ws_row, size.ws_col);
    }
    if (repaint_requested) {
        repaint_requested = 0;
        werase(stdscr);
        clearok(curscr, TRUE);  // the whole terminal is sent again
        shown_cursor_visible = -1;
    }
    int rows = LINES < SCREEN_ROWS ? LINES : SCREEN_ROWS;
    int columns = COLS < SCREEN_COLUMNS ? COLS : SCREEN_COLUMNS;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) draw_cell(r, c, cell_char(c, r), cell_attr(c, r));
    bool small = LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS;
    if (small) draw_size_notice();
    bool cursor_shown = cursor_visible() && cursor_row < LINES && cursor_column < COLS && !small;
    if (shown_cursor_visible != (cursor_shown ? 1 : 0)) {
        frame_cursor_visible(cursor_shown);
        shown_cursor_visible = cursor_shown ? 1 : 0;
    }
    if (cursor_shown) wmove(stdscr, cursor_row, cursor_column);
    wrefresh(stdscr);
    bell_queued = false;
    std::memcpy(shown, video_memory, SCREEN_BYTES);
    shown_cursor_column = cursor_column;
    shown_cursor_row = cursor_row;
    shown_valid = true;
}

// Reads one event from curses within `timeout_ms` (-1: none) and feeds the
// decoder; finished words go to waiting_words.
void read_event(int timeout_ms) {
    wtimeout(stdscr, timeout_ms);
    wint_t code = 0;
    int got = wget_wch(stdscr, &code);
    long now = now_ms();
    if (got == ERR) {
        int word;
        if (key_decoder_tick(&decoder, now, &word)) waiting_words[waiting_count++] = word;
        return;
    }
    if (got == KEY_CODE_YES && code == KEY_RESIZE) {
        curses_request_repaint();
        return;
    }
    waiting_count += key_decoder_feed(&decoder, got == KEY_CODE_YES, static_cast<int>(code), now,
                                      waiting_words + waiting_count);
}

int take_waiting() {
    int word = waiting_words[0];
    waiting_words[0] = waiting_words[1];
    --waiting_count;
    return word;
}

int next_key(int wait) {
    for (;;) {
        terminal_end_if_asked();  // SIGHUP or SIGTERM held for the program's last words
        if (break_serial != last_break_serial) {
            last_break_serial = break_serial;
            return bios_key(0, SCAN_BREAK);
        }
        if (waiting_count > 0) return take_waiting();
        if (repaint_requested || resize_requested) present();
        int hold = key_decoder_wait_ms(&decoder, now_ms());
        if (hold >= 0)
            read_event(hold);
        else
            read_event(wait ? WAIT_SLICE_MS : 0);
        if (waiting_count > 0) continue;
        if (!wait && key_decoder_wait_ms(&decoder, now_ms()) < 0) return -1;
    }
}

void flush() {
    flushinp();
    last_break_serial = break_serial;  // the break code goes with the keys typed ahead
    waiting_count = 0;
    decoder = KeyDecoder{};
}

void ring(int) {
    if (frame_bell()) bell_queued = true;
}

int has_colours() { return colours ? 1 : 0; }

const Renderer TERMINAL_BACKEND = {"curses", present, next_key, flush, ring, has_colours};

}  // namespace

const Renderer* curses_renderer() { return &TERMINAL_BACKEND; }

void curses_renderer_init(int use_unicode) {
    unicode = use_unicode != 0;
    const char* no_colour = std::getenv("NO_COLOR");
    colours = has_colors() && !(no_colour && *no_colour) && start_color() == OK && COLORS >= 8;
    sixteen_colours = colours && COLORS >= 16;
    std::memset(pair_of, 0, sizeof pair_of);
    next_pair = 1;
    shown_valid = false;
    shown_cursor_visible = -1;
    bell_queued = false;
    last_break_serial = break_serial;
    decoder = KeyDecoder{};
    waiting_count = 0;
}

void curses_request_repaint() { repaint_requested = 1; }

void curses_request_resize() {
    resize_requested = 1;
    repaint_requested = 1;
}
