// The printer (being built).
#include "platform/printer.h"

// printer_begin, printer_write and printer_finish each return 0 on every call.
int printer_begin() { return 0; }
int printer_write(const uint8_t*, int) { return 0; }
int printer_finish() { return 0; }
void printer_set_command(const char*) {}
int printer_last_destination() { return 0; }
