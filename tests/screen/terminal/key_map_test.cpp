// Terminal keys to keyboard words, and the pairing of Esc, without a
// terminal: events and their times in, words out.
#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "screen/terminal/bios_keys.h"
#include "screen/terminal/key_map.h"

namespace {

// Each curses key must come out as the word bios_key builds from a character and a scan code.
// Extended keys carry character 0 and are told apart only by their scan. Backspace and Enter also
// carry their control characters, 8 and 13. Two curses keys may share one word: Home and keypad A1
// both give scan 0x47, PgDn and C3 both give 0x51. Keys outside the table, including a code past
// KEY_MAX, give the blank word, character 0 with SCAN_UNLISTED.
TEST(KeyMap, CursesKeysGiveTheOldKeyboardWords) {
    struct Case {
        int curses_key;
        int character, scan;
    } cases[] = {
        {KEY_F(1), 0, 0x3B},   {KEY_F(2), 0, 0x3C},   {KEY_F(5), 0, 0x3F},   {KEY_F(9), 0, 0x43},
        {KEY_F(10), 0, 0x44},  {KEY_UP, 0, 0x48},     {KEY_DOWN, 0, 0x50},   {KEY_LEFT, 0, 0x4B},
        {KEY_RIGHT, 0, 0x4D},  {KEY_HOME, 0, 0x47},   {KEY_END, 0, 0x4F},    {KEY_PPAGE, 0, 0x49},
        {KEY_NPAGE, 0, 0x51},  {KEY_IC, 0, 0x52},     {KEY_DC, 0, 0x53},     {KEY_BTAB, 0, 0x0F},
        {KEY_BACKSPACE, 8, 0x0E}, {KEY_ENTER, 13, 0x1C}, {KEY_A1, 0, 0x47},  {KEY_C3, 0, 0x51},
        // Keys the old keyboard table does not know read as a blank.
        {KEY_F(11), 0, SCAN_UNLISTED}, {KEY_F(12), 0, SCAN_UNLISTED}, {KEY_F(13), 0, SCAN_UNLISTED},
        {KEY_SLEFT, 0, SCAN_UNLISTED}, {KEY_MAX + 5, 0, SCAN_UNLISTED},
    };
    // The comparison is of whole ints, so the character half and the scan half must both match.
    for (const Case& c : cases)
        EXPECT_EQ(map_curses_key(c.curses_key), bios_key(c.character, c.scan)) << "curses key " << c.curses_key;
}

// -1 is the answer for events that are not keystrokes, so a caller has to drop it rather than
// queue it as a key.
TEST(KeyMap, ResizeAndMouseAreNotKeys) {
    EXPECT_EQ(map_curses_key(KEY_RESIZE), -1);
    EXPECT_EQ(map_curses_key(KEY_MOUSE), -1);
}

// Plain characters and control codes come through as their bare value with no scan half. Enter
// (13), DEL (127, read as Backspace) and NUL (read as Ctrl-2) get full words with a scan code.
// Other characters map to their code page 437 byte, for example é to 0x82. A character with no
// byte in that page gives the blank word rather than being dropped.
TEST(KeyMap, CharactersGiveTheirCodePage437Bytes) {
    struct Case {
        char32_t character;
        int word;
    } cases[] = {
        {U'a', 'a'},           {U'?', '?'},                 {17, 17},  // Ctrl-Q arrives (no flow control)
        {19, 19},              {5, 5},                      {27, 27},
        {13, bios_key(13, 0x1C)}, {127, bios_key(8, 0x0E)},   // Backspace sends DEL on most terminals
        {0, bios_key(0, SCAN_CTRL_2)},                      // Ctrl-2, Ctrl-Space: Cancel
        {U'é', 0x82},          {U'Ä', 0x8E},                {U'ß', 0xE1}, {U'π', 0xE3}, {U'½', 0xAB},
        {U'€', bios_key(0, SCAN_UNLISTED)},                 // no byte for it: a blank
        {U'☺', bios_key(0, SCAN_UNLISTED)},                 // a control glyph is not typed as a control code
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_curses_char(c.character), c.word) << "character " << static_cast<unsigned>(c.character);
}

// A run of events through a decoder; a negative code is a tick at that time.
struct Event {
    // Nonzero means code is a curses function key; zero means code is a character byte.
    int function_key;
    int code;
    long time_ms;
};

// Replays the events through one fresh decoder and collects every word it releases, in order. A
// feed may release nothing (an Esc is held), one word, or two (a held Esc plus the key that
// follows it).
std::vector<int> decode(const std::vector<Event>& events) {
    KeyDecoder decoder{};
    std::vector<int> words;
    for (const Event& e : events) {
        if (e.code < 0) {
            int word;
            if (key_decoder_tick(&decoder, e.time_ms, &word)) words.push_back(word);
            continue;
        }
        // Two slots, because one feed can release the held Esc together with its partner, as in
        // the case "Esc then a function key".
        int out[2];
        int n = key_decoder_feed(&decoder, e.function_key, e.code, e.time_ms, out);
        words.insert(words.end(), out, out + n);
    }
    return words;
}

// ESC is the word expected for a lone Esc, and UNLISTED is the blank word that stands for a whole
// unrecognised sequence.
constexpr int ESC = bios_key(27, 0x01);
constexpr int UNLISTED = bios_key(0, SCAN_UNLISTED);

// Times decide the pairing. In the first case, Esc arrives at 100, a tick at 105 releases nothing,
// and a tick at 100+ESC_PAIR_MS+1 releases it. In the sixth case, the bytes "[15;2~" all arrive at
// 100 with the Esc, so they collapse into one UNLISTED, and the 'k' at 400 passes on its own. In
// the eighth, the '1' comes after the window, so it is typed instead of swallowed.
TEST(KeyDecoder, EscAndWhatFollowsIt) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<int> words;
    } cases[] = {
        {"Esc alone is held, then released once its time is up",
         {{0, 27, 100}, {0, -1, 105}, {0, -1, 100 + ESC_PAIR_MS + 1}},
         {ESC}},
        {"Esc and a character at once: two keys, so a script's Esc then = is not lost",
         {{0, 27, 100}, {0, '=', 100}, {0, 'y', 300}},
         {ESC, '=', 'y'}},
        {"Esc, then a character later: both",
         {{0, 27, 100}, {0, 'x', 100 + ESC_PAIR_MS + 50}},
         {ESC, 'x'}},
        {"Esc then a function key: both",
         {{0, 27, 100}, {1, KEY_F(1), 101}},
         {ESC, bios_key(0, 0x3B)}},
        {"two Escs: the first stands alone",
         {{0, 27, 100}, {0, 27, 101}, {0, -1, 200}},
         {ESC, ESC}},
        {"an unknown sequence is one blank, its bytes swallowed",
         {{0, 27, 100}, {0, '[', 100}, {0, '1', 100}, {0, '5', 100}, {0, ';', 100}, {0, '2', 100}, {0, '~', 100},
          {0, 'k', 400}},
         {UNLISTED, 'k'}},
        {"an unknown three-byte sequence",
         {{0, 27, 100}, {0, 'O', 100}, {0, 'P', 100}, {0, 'a', 101}},
         {UNLISTED, 'a'}},
        {"a late byte after Alt-[ is typed, not swallowed",
         {{0, 27, 100}, {0, '[', 100}, {0, '1', 100 + ESC_PAIR_MS + 30}},
         {UNLISTED, '1'}},
        {"plain keys pass straight through",
         {{0, 'a', 1}, {1, KEY_UP, 2}, {0, 13, 3}},
         {'a', bios_key(0, 0x48), bios_key(13, 0x1C)}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.events), c.words) << c.what;
}

// The wait is -1 while nothing is held. After an Esc at 1000 it is ESC_PAIR_MS+1, the same offset
// at which a tick releases the Esc. Once that time has passed, it reads 0, not a negative number.
TEST(KeyDecoder, TellsHowLongToWaitForAPartner) {
    KeyDecoder decoder{};
    EXPECT_EQ(key_decoder_wait_ms(&decoder, 0), -1);
    int out[2];
    key_decoder_feed(&decoder, 0, 27, 1000, out);
    EXPECT_EQ(key_decoder_wait_ms(&decoder, 1000), ESC_PAIR_MS + 1);
    EXPECT_EQ(key_decoder_wait_ms(&decoder, 1000 + ESC_PAIR_MS + 5), 0);
}

}  // namespace
