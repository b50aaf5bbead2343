// Input quoted in a message: a cell, a name or a value from a file or the
// command line reaches the terminal only as harmless text. Control bytes
// (ESC, CR, NUL, ...), C1 controls and bytes that are not UTF-8 are written
// as escapes ("\x1b", "\r", "\0"), and a long text is cut with "…".
#pragma once

#include <string>

// At most this many characters of the input are shown.
constexpr size_t QUOTED_MAX_CHARS = 40;

// The text made safe to print, as described above.
std::string quoted_input(const std::string& text, size_t max_chars = QUOTED_MAX_CHARS);
