// Entering help from the command key reader: the help viewer shows the topic
// for what is on the screen and restores the screen when it ends (without a
// help file it says so on the message line until a key is pressed).
#include "screen/shell/help_entry.h"

#include "screen/help/help_viewer.h"

void run_help() { open_help(); }
