// The terminal backend, drawn through curses (started by terminal.h).
#pragma once

struct Renderer;

// The backend's table. Valid once curses is running.
const Renderer* curses_renderer();

// Prepares the backend after curses has started: colours, the character
// set (Unicode or ASCII look-alikes) and a full first paint.
void curses_renderer_init(int unicode);

// The next present repaints every cell (after a resize or a resume).
// Safe inside a signal handler.
void curses_request_repaint();

// The terminal changed size (SIGWINCH): the next present asks for the new
// size and repaints. Safe inside a signal handler.
void curses_request_resize();
