// Letter test and upper-casing over code page 437 bytes.
#include "engine/system/chars.h"

// Besides ASCII letters, only the listed byte ranges count as letters; the byte is taken unsigned
// first, so a negative char value still matches.
int is_letter(int byte) {
    unsigned c = static_cast<unsigned char>(byte);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) ||
           (c >= 0xA0 && c <= 0xA5) || (c >= 0xE0 && c <= 0xEE);
}

int to_upper(int byte) {
    unsigned c = static_cast<unsigned char>(byte);
    // Only ASCII is upper-cased: 'q' (0x71) gives 0x51 'Q', and every other byte, including those
    // in the upper ranges, is returned unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<int>(c - 32) : static_cast<int>(c);
}

void upper_range(unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(to_upper(bytes[i]));
}
