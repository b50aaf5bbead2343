// Connects the model's display hooks to the windows, the message line and
// the status line of the full-screen program.
#pragma once

// Installs the screen's routines into display_hooks (sheets/display_hooks.h)
// and the break flag's hooks (present the screen, empty the keyboard).
// The program does so at start; a program that links the windows gets them
// installed before main as well, so every screen test sees them.
void install_display_hooks();
