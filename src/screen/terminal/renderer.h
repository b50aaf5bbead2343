// The backend behind the screen buffer and the keyboard.
//
// One small table of operations: the terminal backend (render_curses.cpp)
// and the headless backend (render_headless.cpp) each provide one. Nothing
// outside the terminal layer calls these directly; the screen, speaker and
// keyboard operations go through the active backend.
#pragma once

#include <cstdint>

struct Renderer {
    const char* name;
    // Shows video_memory and the cursor.
    void (*present)();
    // The next keyboard word (scan << 8 | character). With `wait` 0 returns
    // -1 at once when no key is waiting; with `wait` 1 blocks until a key
    // arrives. A break raised before or during the call is delivered once,
    // as the word 0 (the old Ctrl-Break code).
    int (*next_key)(int wait);
    // Throws away the keys typed ahead, the break code of a break included.
    void (*flush)();
    // Rings the bell; `low` tells the tone.
    void (*ring)(int low);
    // 1 if the display shows colours.
    int (*has_colours)();
};

// The active backend; the headless one until a terminal is started.
const Renderer* active_renderer();
void use_renderer(const Renderer* renderer);
