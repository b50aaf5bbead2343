// File names: default extensions and the reserved device names.
#pragma once

#include <cstdint>

struct TextBuffer;

// Indexes into default_extensions.
constexpr int EXT_REMOVE = 0;  // remove the extension instead of adding one
constexpr int EXT_ANY = 1;     // "*": directory searches
constexpr int EXT_MODEL = 2;   // "QV"
constexpr int EXT_HELP = 3;    // "HLP"
constexpr int EXT_CONFIG = 4;  // "CFG"
constexpr int EXTENSION_COUNT = 5;

extern const char* const default_extensions[EXTENSION_COUNT];

// Works on `length` characters of `name` with `room` bytes in all.
// Returns -1 for an empty name or one that ends with the separator "/".
// A name with an extension (a "." after the last "/") is left alone, except
// that index 0 returns the position of that "." (cutting the extension).
// Otherwise index 0 returns the length unchanged and other indexes append
// "." and the extension and return the new length, or -1 when it does not
// fit in `room`.
int add_extension(uint8_t* name, int length, int room, int index);

// add_extension on the text from the buffer's cursor, with the room left
// in the buffer; on success sets the length and returns 1, else 0.
int text_add_extension(TextBuffer* buffer, int index);

// The reserved device a name stands for: the base name after the last "/",
// before any ".", compared ignoring case with PRN, LPT1 and NUL.
enum class DeviceName { None, Printer, Null };
DeviceName device_name(const char* name);

// 1 if the name holds "*" or "?".
int has_wildcard(const char* name);

// Case-insensitive matching of one name against a pattern with "*" (any
// run, also empty) and "?" (one character). As on the old system, a
// pattern's extension is matched separately from its base: "*.*" matches
// every name, with or without an extension; "*" and "A*" match only names
// without one; "A.*" matches "A" and "A.QV".
int wildcard_match(const char* pattern, const char* name);
