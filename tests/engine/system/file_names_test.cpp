// Default extensions, device names and wildcard matching.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/text.h"
#include "engine/system/file_names.h"
#include "engine/system/memory.h"

namespace {

// The result is the name's new length, or -1 when the name is empty, ends in a separator, or the
// extension does not fit the room. An extension is looked for only after the last '/', so
// "A.B/MODEL" still gets .QV. A trailing dot counts as an extension already there.
TEST(AddExtension, Cases) {
    struct Case {
        const char* name;
        int room;
        int index;
        int result;
        const char* after;  // the name's first `result` characters afterwards
    } cases[] = {
        {"MODEL", 20, EXT_MODEL, 8, "MODEL.QV"},
        {"MODEL.TXT", 20, EXT_MODEL, 9, "MODEL.TXT"},
        {"MODEL.TXT", 20, EXT_REMOVE, 5, "MODEL"},
        {"MODEL", 20, EXT_REMOVE, 5, "MODEL"},
        {"ZAVRIN", 20, EXT_HELP, 10, "ZAVRIN.HLP"},
        {"ZAVRIN", 20, EXT_CONFIG, 10, "ZAVRIN.CFG"},
        {"DIR/*", 20, EXT_ANY, 7, "DIR/*.*"},
        {"DIR/", 20, EXT_MODEL, -1, ""},  // ends with the separator
        {"/", 20, EXT_MODEL, -1, ""},
        {"", 20, EXT_MODEL, -1, ""},
        {"A.B/MODEL", 20, EXT_MODEL, 12, "A.B/MODEL.QV"},  // a dot before the separator is no extension
        {"../MODEL", 20, EXT_MODEL, 11, "../MODEL.QV"},
        {"MODEL", 8, EXT_MODEL, 8, "MODEL.QV"},  // exactly fits
        {"MODEL", 7, EXT_MODEL, -1, ""},         // does not fit
        {"MODEL.", 20, EXT_MODEL, 6, "MODEL."},  // an empty extension is an extension
        {"C:MODEL", 20, EXT_MODEL, 10, "C:MODEL.QV"},  // ":" means nothing here
    };
    // The 40-byte buffer starts zeroed, and only the first `result` bytes are compared with
    // `after`. Nothing past the new length is checked.
    for (const Case& c : cases) {
        uint8_t name[40] = {};
        int length = static_cast<int>(std::strlen(c.name));
        std::memcpy(name, c.name, static_cast<std::size_t>(length));
        // Room 8 with "MODEL" and EXT_MODEL: 5 + 3 = 8 fits exactly, while room 7 gives -1 and the
        // name is not compared.
        int result = add_extension(name, length, c.room, c.index);
        EXPECT_EQ(result, c.result) << c.name << " index " << c.index;
        if (result > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name), static_cast<std::size_t>(result)), c.after) << c.name;
        }
    }
}

// text_add_extension returns 1 or 0 instead of a length. With capacity 12, "xx MODEL" grows to 11
// characters. "xx ABCDEFG" is 10, and .QV would make 13, so it stays at 10.
TEST(AddExtension, OnTextFromTheCursorWithTheRoomLeft) {
    heap_reset();
    TextBuffer* b = text_create(12);
    text_set(b, "xx MODEL");
    // Cursor 3 skips "xx ", so only the name after it is treated as the file name.
    b->cursor = 3;
    EXPECT_EQ(text_add_extension(b, EXT_MODEL), 1);
    EXPECT_EQ(std::string(text_chars(b), static_cast<std::size_t>(b->length)), "xx MODEL.QV");
    text_set(b, "xx ABCDEFG");
    b->cursor = 3;
    EXPECT_EQ(text_add_extension(b, EXT_MODEL), 0) << "no room for .QV";
    EXPECT_EQ(b->length, 10);
    // "DIR/" ends with the separator, so no extension is added and the call returns 0.
    text_set(b, "DIR/");
    EXPECT_EQ(text_add_extension(b, EXT_MODEL), 0);
    text_free(b);
}

// Matching ignores case. "*" matches only names without a dot, while "*.*" and "A.*" also match
// names with no extension, as well as "." and "..". "?" stands for exactly one character.
TEST(Wildcards, MatchAsTheOldSystemDid) {
    struct Case {
        const char* pattern;
        const char* name;
        int matches;
    } cases[] = {
        {"*.QV", "A.QV", 1},     {"*.QV", "a.qv", 1},     {"*.qv", "MODEL.QV", 1}, {"*.QV", "A.QVX", 0},
        {"*.QV", "A", 0},        {"*.*", "A", 1},         {"*.*", "A.TXT", 1},     {"*.*", "a.b.c", 1},
        {"*", "README", 1},      {"*", "A.QV", 0},        {"A*", "ABC", 1},        {"A*", "BAC", 0},
        {"A.*", "A", 1},         {"A.*", "A.QV", 1},      {"?.QV", "A.QV", 1},     {"?.QV", "AB.QV", 0},
        {"M?DEL.QV", "model.qv", 1}, {"*X*.QV", "boxes.QV", 1}, {"*X*.QV", "boes.QV", 0},
        {"MODEL.QV", "MODEL.QV", 1}, {"MODEL.QV", "Model.Qv", 1}, {"*.*", "..", 1}, {"*.*", ".", 1},
    };
    // The pattern comes first and the name second. The result is compared as the int 1 or 0.
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

// The device is found from the last path component, in any case and with any extension. PRN, LPT1
// and NUL count; LPT2 does not. A device name used as a directory or as an extension is not a
// device.
TEST(DeviceNames, PrinterAndNullWithAnyExtensionOrDirectory) {
    struct Case {
        const char* name;
        DeviceName device;
    } cases[] = {
        {"PRN", DeviceName::Printer},     {"prn.QV", DeviceName::Printer}, {"LPT1", DeviceName::Printer},
        {"sub/lpt1.txt", DeviceName::Printer}, {"NUL", DeviceName::Null}, {"nul.qv", DeviceName::Null},
        {"PRNX", DeviceName::None},       {"LPT2", DeviceName::None},      {"prn/model", DeviceName::None},
        {"MODEL.PRN", DeviceName::None},  {"", DeviceName::None},
    };
    for (const Case& c : cases) EXPECT_EQ(device_name(c.name), c.device) << c.name;
}

}  // namespace
