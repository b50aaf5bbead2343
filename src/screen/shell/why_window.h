// F8: why the last solve ended as it did, in a window drawn like the help
// viewer's, and the hint on the message line that leads there.
//
// The window shows the explanation of the last solve (or, when the model
// changed after it, that F9 must come first) over the right side of the
// screen. PgDn and Space page forward, PgUp back; F1 or "?" opens the
// window's help topic; Q, F2 and Esc close it, and the screen is as it was.
// Opening it never solves and changes nothing in the model.
#pragma once

#include <string>
#include <vector>

// The F8 command.
void why_command();

// F9 and "!" on the solving sheets: solves, then, when the solve failed or
// left values unknown and showed no message of its own, shows "Press F8 for
// why" until the next key (which is then carried out as a command).
void solve_from_keyboard();

// The text rows of the window for these lines: each line as it is when it
// fits the window's 49 columns, else broken at blanks (a word longer than
// the width at the width) into rows, continued two columns further in.
std::vector<std::string> why_rows(const std::vector<std::string>& lines);
