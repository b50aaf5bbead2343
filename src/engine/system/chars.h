// Character classes of code page 437 used for names and commands.
#pragma once

// 1 for A-Z, a-z and the accented and Greek letters of code page 437
// (0x80-0x9A, 0xA0-0xA5, 0xE0-0xEE), else 0.
int is_letter(int byte);

// a-z become A-Z; every other byte (accented letters included) is unchanged.
int to_upper(int byte);

// Applies to_upper in place to count bytes; nothing for count <= 0.
void upper_range(unsigned char* bytes, int count);
