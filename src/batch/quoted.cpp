// Making input safe to print in a message (see quoted.h).
#include "batch/quoted.h"

namespace {

const char HEX[] = "0123456789abcdef";

void append_escape(std::string& out, unsigned char byte) {
    switch (byte) {
    case 0: out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: break;
    }
    out += "\\x";
    out += HEX[byte >> 4];
    out += HEX[byte & 15];
}

// The length of the well-formed UTF-8 sequence at `at` that is a printable
// character (not a C1 control), or 0.
size_t printable_sequence(const std::string& text, size_t at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    unsigned long code = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3f);
    }
    static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code < 0xa0) return 0;  // the C1 controls (a CSI among them)
    return length;
}

}  // namespace

std::string quoted_input(const std::string& text, size_t max_chars) {
    std::string out;
    size_t chars = 0;
    for (size_t at = 0; at < text.size(); ++chars) {
        if (chars == max_chars) {
            out += "\u2026";
            break;
        }
        size_t length = printable_sequence(text, at);
        if (length == 0) {
            append_escape(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}
