// Fuzzes the help file together with the viewer's keys. The input is split
// into a key sequence and a help file image:
//
//   byte 0        the number of key bytes, k
//   bytes 1..k    keys, each byte one of the viewer's keys (see KEYS)
//   byte k+1      the topic to open (see TOPICS)
//   the rest      ZAVRIN.HLP
//
// The viewer runs headless. When the keys run out it is told to leave (F2,
// Q, Ctrl-C in turn); a viewer that still reads keys after that many
// has lost its way out. Either way it must return, with the screen under
// its window restored.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_program.h"
#include "screen/help/help_viewer.h"

namespace {

// Key 0 stands for a break (Ctrl-C).
const KeyCode KEYS[] = {
    'Q', KEY_F2, KEY_PGDN, KEY_PGUP, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, ' ', 'L', 'I',
    KEY_F1, '?', KEY_HOME, KEY_END, KEY_ESC, KEY_TAB, KEY_BACKTAB, 'x', KEY_BACKSPACE, 'q', 'l', 'i', 0,
};
constexpr size_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

const char* const TOPICS[] = {"!help", "/unknown", "t21", "t22", "keys", "e1", "e61", "solving", "c0", "", "zzzzzzzz"};
constexpr size_t TOPIC_COUNT = sizeof TOPICS / sizeof TOPICS[0];

const uint8_t* key_bytes = nullptr;
size_t key_total = 0;
size_t key_next = 0;
int leave_attempts = 0;

void next_key() {
    if (key_next < key_total) {
        KeyCode key = KEYS[key_bytes[key_next++] % KEY_COUNT];
        if (key == 0) headless_push_break(); else headless_push_key(key);
        return;
    }
    // Out of keys: ask the viewer to leave, each way in turn.
    static const KeyCode LEAVE[] = {KEY_F2, 'Q', 0, KEY_ESC};
    if (++leave_attempts > 40) fuzz::fail("the viewer cannot be left");
    KeyCode key = LEAVE[leave_attempts % 4];
    if (key == 0) headless_push_break(); else headless_push_key(key);
}

bool help_dirs_set = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    size_t k = data[0];
    if (1 + k + 1 > size) return 0;
    fuzz::InWorkDir here;
    fuzz::fresh_program();
    if (!help_dirs_set) {
        // Only the working directory's help file is ever found.
        files_set_help_dirs("/nonexistent-zavrin-help", "/nonexistent-zavrin-help");
        help_dirs_set = true;
    }
    help_reset_state();
    key_bytes = data + 1;
    key_total = k;
    key_next = 0;
    leave_attempts = 0;
    const char* topic = TOPICS[data[1 + k] % TOPIC_COUNT];
    fuzz::write_file("ZAVRIN.HLP", std::string(reinterpret_cast<const char*>(data) + 2 + k, size - 2 - k));
    headless_on_empty(next_key);

    std::string before = screen_text_dump();
    open_help_topic(topic);
    while (break_pending()) take_break();
    if (screen_text_dump() != before) fuzz::fail("the screen under the help window is restored");
    return 0;
}
