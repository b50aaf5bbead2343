// The way from the command key reader into the help viewer.
#pragma once

// Runs the help viewer for what is on the screen now and returns when the
// user leaves it, with the screen as it was.
void run_help();
