// Entering help from the command key reader. Without a help file the
// message line says so until a key is pressed, and then shows again what it
// showed before.
#include "shell/help_entry.h"

#include "platform/attributes.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/messages.h"

constexpr int HELP_FILE_NOT_FOUND = 85;

void run_help() {
    uint8_t saved[saved_rect_bytes(80, 1)];
    save_rect(saved, 0, 1, 80, 1);
    const char* text = message_string(HELP_FILE_NOT_FOUND);
    fill_rect(0, 1, 80, 1, attr_error);
    write_text(0, 1, text, attr_error);
    read_key();
    restore_rect(saved, 0, 1, 80, 1);
}
