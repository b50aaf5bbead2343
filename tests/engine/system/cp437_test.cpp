// Code page 437 in Unicode and ASCII, and host names.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/cp437.h"

namespace {

// Each case pairs a code page byte with its Unicode glyph and a printable ASCII look-alike.
// Box-drawing corners fall back to '+' and shaded blocks to '#'. Byte 0x00 gives a plain space and
// 0xFF gives U+00A0, whose ASCII look-alike is also a space.
TEST(Cp437, SampleGlyphs) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
        char ascii;
    } cases[] = {
        {0x00, U' ', ' '},  {0x41, U'A', 'A'},  {0x11, U'◄', '<'},  {0xC4, U'─', '-'},  {0xD9, U'┘', '+'},
        {0xB3, U'│', '|'},  {0xDA, U'┌', '+'},  {0xC9, U'╔', '+'},  {0xCD, U'═', '='},  {0xBA, U'║', '|'},
        {0x80, U'Ç', 'C'},  {0x82, U'é', 'e'},  {0x8E, U'Ä', 'A'},  {0x9A, U'Ü', 'U'},  {0xA4, U'ñ', 'n'},
        {0xE1, U'ß', 'B'},  {0xE3, U'π', 'p'},  {0xEA, U'Ω', 'O'},  {0xF8, U'°', 'o'},  {0xFB, U'√', 'V'},
        {0xB0, U'░', '#'},  {0xDB, U'█', '#'},  {0x7F, U'⌂', '^'},  {0x01, U'☺', 'O'},  {0xFF, U'\u00A0', ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << "byte " << int{c.byte};
        EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii) << "byte " << int{c.byte};
    }
}

// Only bytes from 0x80 up are round-tripped. A code point with no byte in the table, such as the
// euro sign or control code 9, gives -1.
TEST(Cp437, EveryByteAboveAsciiComesBackFromItsGlyph) {
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b) << "byte " << b;
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(9), -1);
}

TEST(Cp437, AsciiLookAlikesArePrintableAscii) {
    for (int b = 0; b < 0x100; ++b) {
        char c = cp437_to_ascii(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
    }
}

// Each byte is appended as its glyph's UTF-8 sequence, in order, onto the same string.
TEST(Cp437, TheEnterKeyGlyphInUtf8) {
    std::string out;
    for (uint8_t b : {0x11, 0xC4, 0xD9}) cp437_append_utf8(out, b);
    EXPECT_EQ(out, "◄─┘");
}

// 0x82 is é in the case table above, so the name becomes "café.QV" in UTF-8 and converts back byte
// for byte. A character with no code page byte and an invalid UTF-8 byte each become '?'.
TEST(Cp437, HostNamesRoundTrip) {
    const uint8_t name[] = {'c', 'a', 'f', 0x82, '.', 'Q', 'V'};
    std::string host = cp437_to_utf8(name, 7);
    EXPECT_EQ(host, "café.QV");
    EXPECT_EQ(utf8_to_cp437(host.c_str()), std::string(reinterpret_cast<const char*>(name), 7));
    EXPECT_EQ(utf8_to_cp437("a€b"), "a?b");
    EXPECT_EQ(utf8_to_cp437("bad\xff"), "bad?");
}

}  // namespace
