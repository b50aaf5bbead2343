// Default extensions, the reserved device names and wildcard matching.
#include "engine/system/file_names.h"

#include <cstring>

#include "engine/core/text.h"
#include "engine/system/chars.h"

// Index 0 is empty because EXT_REMOVE never appends; index 1 "*" lets a directory search match any
// extension.
const char* const default_extensions[EXTENSION_COUNT] = {"", "*", "QV", "HLP", "CFG"};

namespace {

constexpr uint8_t SEPARATOR = '/';

// Position of the last `byte` in [0, length), or -1.
int last_of(const uint8_t* name, int length, uint8_t byte) {
    for (int i = length - 1; i >= 0; --i)
        if (name[i] == byte) return i;
    return -1;
}

// Lengths must agree exactly, so "prn" matches "PRN" but "PRNX" does not.
bool same_ignoring_case(const char* a, int a_length, const char* b) {
    if (static_cast<int>(std::strlen(b)) != a_length) return false;
    for (int i = 0; i < a_length; ++i)
        if (to_upper(a[i]) != to_upper(b[i])) return false;
    return true;
}

// "*" any run, "?" one character; letters compared ignoring case.
bool glob(const char* p, const char* p_end, const char* s, const char* s_end) {
    // A "*" tries every split of the rest of the subject, from no characters up to all of them,
    // recursing on each: "A*C" against "ABC" succeeds once the star has taken "B".
    while (p < p_end) {
        if (*p == '*') {
            for (const char* rest = s;; ++rest) {
                if (glob(p + 1, p_end, rest, s_end)) return true;
                if (rest == s_end) return false;
            }
        }
        // Pattern characters are left but the subject is used up, so "?" fails here: it needs
        // exactly one character.
        if (s == s_end) return false;
        if (*p != '?' && to_upper(*p) != to_upper(*s)) return false;
        ++p;
        ++s;
    }
    // A match needs both ends reached; leftover subject characters fail.
    return s == s_end;
}

// A name's base and extension: split at its last ".", the extension empty
// when there is none.
void split_extension(const char* name, const char** base_end, const char** extension) {
    // The last dot splits the name: "A.B.QV" gives base "A.B" and extension "QV"; ".X" gives an
    // empty base.
    const char* dot = std::strrchr(name, '.');
    *base_end = dot ? dot : name + std::strlen(name);
    *extension = dot ? dot + 1 : *base_end;
}

}  // namespace

int add_extension(uint8_t* name, int length, int room, int index) {
    int separator = last_of(name, length, SEPARATOR);
    // A name ending with "/" names a directory and has nothing to extend; with no "/" the
    // separator is -1.
    if (length <= 0 || separator == length - 1) return -1;
    int dot = last_of(name, length, '.');
    // Only a dot after the last "/" is an extension, so the dot in "old.d/A" is not. Removing from
    // "A.QV" (length 4) returns 1.
    if (dot > separator) return index == EXT_REMOVE ? dot : length;
    if (index == EXT_REMOVE) return length;
    const char* extension = default_extensions[index];
    int extension_length = static_cast<int>(std::strlen(extension));
    // "MODEL" (5) with EXT_MODEL needs 5 + 1 + 2 = 8 bytes of room.
    if (length + 1 + extension_length > room) return -1;
    name[length] = '.';
    std::memcpy(name + length + 1, extension, static_cast<std::size_t>(extension_length));
    return length + 1 + extension_length;
}

int text_add_extension(TextBuffer* buffer, int index) {
    int result = add_extension(buffer->data + buffer->cursor, buffer->length - buffer->cursor,
                               buffer->capacity - buffer->cursor, index);
    // A zero result also counts as failure: removing the extension of ".QV" gives position 0, so
    // the buffer is left unchanged.
    if (result <= 0) return 0;
    buffer->length = static_cast<int16_t>(buffer->cursor + result);
    return 1;
}

DeviceName device_name(const char* name) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    // The first dot ends the device part, so "PRN.TXT" and "nul.x.y" are still devices.
    const char* dot = std::strchr(base, '.');
    int length = dot ? static_cast<int>(dot - base) : static_cast<int>(std::strlen(base));
    if (same_ignoring_case(base, length, "PRN") || same_ignoring_case(base, length, "LPT1")) return DeviceName::Printer;
    if (same_ignoring_case(base, length, "NUL")) return DeviceName::Null;
    return DeviceName::None;
}

int has_wildcard(const char* name) { return std::strpbrk(name, "*?") ? 1 : 0; }

int wildcard_match(const char* pattern, const char* name) {
    const char *pattern_base_end, *pattern_extension, *name_base_end, *name_extension;
    split_extension(pattern, &pattern_base_end, &pattern_extension);
    split_extension(name, &name_base_end, &name_extension);
    // Base and extension must both match; a name without a dot has an empty extension, which a "*"
    // extension matches and a non-empty literal one does not.
    return glob(pattern, pattern_base_end, name, name_base_end) &&
           glob(pattern_extension, pattern_extension + std::strlen(pattern_extension), name_extension,
                name_extension + std::strlen(name_extension));
}
