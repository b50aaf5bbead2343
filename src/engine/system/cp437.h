// Code page 437: the program's character set, and its place in Unicode.
//
// The program stores and draws code page 437 bytes. The terminal speaks
// Unicode (UTF-8), or plain ASCII in other locales; these tables carry a
// byte across. Bytes 0x01-0x1F and 0x7F are the glyphs the old display
// showed for them (smileys, arrows, the Enter-key triangle 0x11).
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point of a byte's glyph. Byte 0 gives a blank.
char32_t cp437_to_unicode(uint8_t byte);

// The byte whose glyph is the code point; -1 for none. ASCII 0x20-0x7E map
// to themselves; control code points below 0x20 give -1.
int unicode_to_cp437(char32_t code);

// An ASCII look-alike for a byte, for terminals without Unicode: box
// drawing as "+", "-" and "|", accented letters as their base letter, other
// symbols as their nearest ASCII or "?".
char cp437_to_ascii(uint8_t byte);

// Appends the UTF-8 encoding of a byte's glyph.
void cp437_append_utf8(std::string& out, uint8_t byte);

// Host file names: a code page 437 name as UTF-8, and a UTF-8 name back
// (characters without a code page 437 byte become "?").
std::string cp437_to_utf8(const uint8_t* bytes, int length);
std::string utf8_to_cp437(const char* utf8);
