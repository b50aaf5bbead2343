// Default extensions, device names and wildcard matching (being built).
#include "platform/file_names.h"

const char* const default_extensions[EXTENSION_COUNT] = {"", "*", "QV", "HLP", "CFG"};

int add_extension(uint8_t*, int length, int, int) { return length; }
int text_add_extension(TextBuffer*, int) { return 0; }
DeviceName device_name(const char*) { return DeviceName::None; }
int has_wildcard(const char*) { return 0; }
int wildcard_match(const char*, const char*) { return 0; }
