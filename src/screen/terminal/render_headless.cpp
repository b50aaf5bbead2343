// The headless backend: the buffer alone, keys from a queue.
//
// Queue entries are keyboard words, plus a marker for a break. The backend
// is also the one active before any terminal starts, so the program's
// library can be used by tests without any set-up.
#include "screen/terminal/render_headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/system/break_flag.h"
#include "engine/system/cp437.h"
#include "screen/terminal/renderer.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/screen_buffer.h"

namespace {

constexpr int BREAK_ENTRY = -2;

std::deque<int> queue;
HeadlessHook on_empty = nullptr;
int beeps = 0;
int low_tones = 0;
int presents = 0;
int colours = 1;
int last_break_serial = 0;

void present() { ++presents; }

// A break raised since the last call: delivered once as the break code.
bool break_arrived() {
    if (break_serial == last_break_serial) return false;
    last_break_serial = break_serial;
    return true;
}

int next_key(int wait) {
    for (int attempt = 0;; ++attempt) {
        if (break_arrived()) return bios_key(0, SCAN_BREAK);
        if (!queue.empty()) {
            int word = queue.front();
            queue.pop_front();
            if (word == BREAK_ENTRY) {
                raise_break();
                continue;
            }
            return word;
        }
        if (!wait) return -1;
        if (attempt > 0 || !on_empty) {
            std::fprintf(stderr, "headless key queue ran dry: the script needs more keys\n");
            std::abort();
        }
        on_empty();  // a harness ends the run here by throwing
    }
}

// The queue holds the keys still to come, not keys typed ahead, so it
// stays; the break code a break left behind is thrown away.
void flush() { last_break_serial = break_serial; }

void ring(int low) { ++(low ? low_tones : beeps); }

int has_colours() { return colours; }

const Renderer HEADLESS = {"headless", present, next_key, flush, ring, has_colours};

struct NamedKey {
    KeyCode key;
    uint16_t word;
};

constexpr NamedKey NAMED_KEYS[] = {
    {KEY_CANCEL, bios_key(0, SCAN_CTRL_2)}, {KEY_ENTER, bios_key(13, 0x1C)},   {KEY_BACKSPACE, bios_key(8, 0x0E)},
    {KEY_LEFT, bios_key(0, SCAN_LEFT)},     {KEY_RIGHT, bios_key(0, SCAN_RIGHT)}, {KEY_DOWN, bios_key(0, SCAN_DOWN)},
    {KEY_UP, bios_key(0, SCAN_UP)},         {KEY_HOME, bios_key(0, SCAN_HOME)}, {KEY_END, bios_key(0, SCAN_END)},
    {KEY_EDIT, bios_key(5, 0x12)},          {KEY_HELP, bios_key('?', 0x35)},    {KEY_REDRAW, bios_key(12, 0x26)},
    {KEY_PGUP, bios_key(0, SCAN_PGUP)},     {KEY_PGDN, bios_key(0, SCAN_PGDN)}, {KEY_TAB, bios_key(9, 0x0F)},
    {KEY_BACKTAB, bios_key(0, SCAN_BACKTAB)}, {KEY_DEL, bios_key(0, SCAN_DEL)}, {KEY_INS, bios_key(0, SCAN_INS)},
    {KEY_ESC, bios_key(27, 0x01)},
};

}  // namespace

const Renderer* headless_renderer() { return &HEADLESS; }

void headless_start(int colour) {
    use_renderer(&HEADLESS);
    queue.clear();
    on_empty = nullptr;
    beeps = low_tones = presents = 0;
    colours = colour ? 1 : 0;
    last_break_serial = break_serial;
    clear_screen();
}

void headless_push_key(KeyCode key) {
    if (key < 256) {
        queue.push_back(key);
        return;
    }
    if (key >= KEY_F1 && key <= KEY_F10) {
        queue.push_back(bios_key(0, key - 238));
        return;
    }
    for (const NamedKey& k : NAMED_KEYS)
        if (k.key == key) {
            queue.push_back(k.word);
            return;
        }
    queue.push_back(bios_key(0, SCAN_UNLISTED));
}

void headless_push_text(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) queue.push_back(*p);
}

void headless_push_bios(int character, int scan) { queue.push_back(bios_key(character, scan)); }

void headless_push_break() { queue.push_back(BREAK_ENTRY); }

int headless_queued() { return static_cast<int>(queue.size()); }

void headless_on_empty(HeadlessHook hook) { on_empty = hook; }

int headless_beeps() { return beeps; }
int headless_low_tones() { return low_tones; }
int headless_presents() { return presents; }

std::string screen_text_row(int row) {
    std::string line;
    for (int c = 0; c < SCREEN_COLUMNS; ++c) cp437_append_utf8(line, cell_char(c, row));
    return line;
}

std::string screen_text_dump() {
    std::string out;
    for (int r = 0; r < SCREEN_ROWS; ++r) out += screen_text_row(r) + "\n";
    return out;
}

std::string screen_attr_row(int row) {
    std::string out;
    int c = 0;
    while (c < SCREEN_COLUMNS) {
        uint8_t a = cell_attr(c, row);
        int run = 1;
        while (c + run < SCREEN_COLUMNS && cell_attr(c + run, row) == a) ++run;
        char piece[16];
        std::snprintf(piece, sizeof piece, "%s%02Xx%d", out.empty() ? "" : " ", a, run);
        out += piece;
        c += run;
    }
    return out;
}

std::string screen_attr_dump() {
    std::string out;
    for (int r = 0; r < SCREEN_ROWS; ++r) out += screen_attr_row(r) + "\n";
    return out;
}
