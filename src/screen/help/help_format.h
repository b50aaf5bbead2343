// The help file "ZAVRIN.HLP": its limits and its three-character position code.
//
// The help file is a text file of CR LF lines. Structure is given by count
// lines (signed decimal integers) and position lines, which hold a byte
// offset from the start of the file in three characters of six bits each,
// most significant first, every character being its value plus 33 ("!" is 0,
// "`" is 63). A file can therefore address 262,144 bytes. The viewer and the
// help compiler (tools/helpc) share these definitions, so that the compiler
// never writes a file the viewer cannot show whole.
#pragma once

#include <cstdint>

// Largest byte offset a position line can hold, plus one.
constexpr int32_t HELP_FILE_LIMIT = 64 * 64 * 64;
// Header: six position lines H0 to H5 (H1 directory, H3 entry count, H4 index).
constexpr int HELP_HEADER_LINES = 6;
// A topic has 1 to 19 text blocks and 0 to 20 related topics.
constexpr int HELP_MAX_BLOCKS = 19;
constexpr int HELP_MAX_RELATED = 20;
// Text lines are shown cut to 49 characters; related titles are laid out in
// lines of 48 columns inside a text of 144 characters (three lines).
constexpr int HELP_TEXT_WIDTH = 49;
constexpr int HELP_RELATED_WIDTH = 48;
constexpr int HELP_RELATED_CAPACITY = 144;
// Topic names are at most 8 characters.
constexpr int HELP_NAME_CAPACITY = 8;
// Screens of one topic that PgUp can return through.
constexpr int HELP_HISTORY_SIZE = 32;
// Text rows of the window (rows 3 to 23) and index entries per screen.
constexpr int HELP_TEXT_ROWS = 21;
constexpr int HELP_INDEX_PER_SCREEN = 20;

// Separator between related titles: blank, code page 437 bullet 0xF9, blank.
constexpr unsigned char HELP_RELATED_BULLET = 0xF9;

// Writes the three characters of `position` (0 <= position < HELP_FILE_LIMIT).
inline void help_encode_position(int32_t position, unsigned char out[3]) {
    out[0] = static_cast<unsigned char>(33 + ((position >> 12) & 63));
    out[1] = static_cast<unsigned char>(33 + ((position >> 6) & 63));
    out[2] = static_cast<unsigned char>(33 + (position & 63));
}

// Decodes the first three characters of a position line. Returns the offset,
// or -1 when the line is shorter than three characters or one of them lies
// outside "!" to "`" (a damaged file).
inline int32_t help_decode_position(const unsigned char* line, int length) {
    if (length < 3) return -1;
    int32_t position = 0;
    for (int i = 0; i < 3; ++i) {
        int digit = line[i] - 33;
        if (digit < 0 || digit > 63) return -1;
        position = position * 64 + digit;
    }
    return position;
}
