// The message table: every number gives its exact text, and the helpers put
// the texts into buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/messages.h"
#include "engine/core/text.h"
#include "engine/system/memory.h"

namespace {

// Pairs a message number with the exact text message_string must return for it; EXPECT_STREQ
// compares byte for byte, so leading and trailing blanks count.
struct MessageCase {
    int number;
    const char* text;
};

// Entries run from 1 to 108 with no gap, and the first test requires the entry count to equal
// MESSAGE_COUNT. Number 20 is empty, and texts such as 23, 44 and 45 end in a blank so that a
// caller can append a name straight after them. Repeated texts are separate entries (22 and 61, 4
// and 66), so each number is checked on its own.
const MessageCase kMessages[] = {
    {1, "Parser error; type ? for Help"},
    {2, "Missing operand"},
    {3, "Missing operator"},
    {4, "Invalid symbolic value"},
    {5, "Unmatched left parenthesis"},
    {6, "Unmatched right parenthesis"},
    {7, "Expected operator not found"},
    {8, "Undefined function"},
    {9, "Invalid function name"},
    {10, "Too many function arguments"},
    {11, "Too few function arguments"},
    {12, "Number outside numeric range of program"},
    {13, "Complex argument found where real argument expected"},
    {14, "Missing equal sign"},
    {15, "Expression too complicated"},
    {16, "Invalid complex computation"},
    {17, "IF clause in expression"},
    {18, "Mixed real and complex operands"},
    {19, "Misplaced comma"},
    {20, ""},
    {21, "Missing symbolic value"},
    {22, "Out of memory"},
    {23, "Page "},
    {24, "Move cursor to last line to be printed"},
    {25, "Resetting everything"},
    {26, "Reset variable values ?"},
    {27, "Resetting all variables"},
    {28, "Reset current sheet ?"},
    {29, "Resetting current sheet"},
    {30, "Move; move cursor to destination"},
    {31, "Move cursor to last row to be deleted"},
    {32, "Deleting rows"},
    {33, "Move cursor to last field to be blanked"},
    {34, "Invalid range specified"},
    {35, "Blanking fields"},
    {36, "Block includes field that cannot be blanked"},
    {37, "Copy; move cursor to destination"},
    {38, "Not enough rows available on sheet"},
    {39, "Reset everything ?"},
    {40, " ?"},
    {41, "Incomplete save"},
    {42, "Incomplete load"},
    {43, "Load filename: "},
    {44, "Saving to "},
    {45, "Loading "},
    {46, "Deleting "},
    {47, "Save filename: "},
    {48, "Delete filename: "},
    {49, "No files found with matching filenames"},
    {50, "Delete; filename:"},
    {51, "Overwrite filename: "},
    {52, "Load; filename:"},
    {53, "Not a valid storage file"},
    {54, "Save; filename:"},
    {55, "Save variables; filename:"},
    {56, "Save units; filename:"},
    {57, "Object deleted; subsheet no longer accessible"},
    {58, "Field reserved for output"},
    {59, "Invalid name"},
    {60, "Invalid numeric value"},
    {61, "Out of memory"},
    {62, "Field cannot be blanked"},
    {63, "For Help, type ? or press F1"},
    {64, "Action command (!) has no effect on this sheet"},
    {65, "Empty symbolic value"},
    {66, "Invalid symbolic value"},
    {67, "Undefined variable"},
    {68, "Expression cannot be evaluated"},
    {69, "Direct Solver"},
    {70, "Iterative Solver"},
    {71, "Iteration: "},
    {72, ", Convergence: "},
    {73, "Disk Index: not enough memory to continue"},
    {74, "Directory"},
    {75, "No files selected"},
    {76, "Duplicate selection number"},
    {77, "Disk Index: too many directory levels"},
    {78, "Save "},
    {79, "Load "},
    {80, "Delete "},
    {81, "Press \x11\xC4\xD9"" to save file, F2 to cancel command"},
    {82, "Press \x11\xC4\xD9"" to confirm, 1 - 9 to select, 0 to cancel selection"},
    {83, "Variable does not exist"},
    {84, "Status option:  Cancel"},
    {85, "Help file not found; press any key to continue"},
    {86, "STORAGE: "},
    {87, "Help file damaged or disk removed; press any key to continue"},
    {88, "No variable name"},
    {89, "Status options: Input  Output  Guess  Blank"},
    {90, "Variable already exists"},
    {91, "Variable:"},
    {92, "Expression:"},
    {93, " value"},
    {94, "> Overdefined"},
    {95, "> Error"},
    {96, "? Unit Error"},
    {97, "Guess"},
    {98, "Input"},
    {99, "Output"},
    {100, "Undefined"},
    {101, "Move cursor to last row of inserted range"},
    {102, "Move cursor to last row to be moved"},
    {103, "Move cursor to last field to be copied"},
    {104, "Warning: parser errors detected during loading"},
    {105, "Quit the Zavrin program?"},
    {106, "Invalid configuration file"},
    {107, "Press F8 for why"},
    {108, "Iteration limit reached"},
};

TEST(MessageTable, EveryNumberHasItsText) {
    // ASSERT rather than EXPECT, so a table whose length differs from MESSAGE_COUNT stops the test
    // before the loop compares texts against the wrong numbers.
    ASSERT_EQ(sizeof kMessages / sizeof kMessages[0], static_cast<size_t>(MESSAGE_COUNT));
    for (const MessageCase& c : kMessages) {
        // The streamed label names the failing number, because the texts alone are not unique.
        EXPECT_STREQ(message_string(c.number), c.text) << "message " << c.number;
    }
}

// EXPECT_STREQ treats a null pointer as different from "", so each of these cases must return a
// real empty string. The cases are 0, MESSAGE_COUNT + 1 (109 with this table) and -1.
TEST(MessageTable, NoneAndOutOfRangeAreEmpty) {
    EXPECT_STREQ(message_string(0), "");
    EXPECT_STREQ(message_string(MESSAGE_COUNT + 1), "");
    EXPECT_STREQ(message_string(-1), "");
}

TEST(MessageTable, EnterKeyGlyphIsThreeCodePageBytes) {
    // Reading through unsigned char lets bytes above 0x7F compare equal to their hex values even
    // where plain char is signed.
    const unsigned char* text = reinterpret_cast<const unsigned char*>(message_string(81));
    // "Press " is six characters, so indices 6, 7 and 8 hold the three escaped bytes and index 9
    // holds the blank that follows them.
    EXPECT_EQ(text[6], 0x11);
    EXPECT_EQ(text[7], 0xC4);
    EXPECT_EQ(text[8], 0xD9);
    EXPECT_EQ(text[9], ' ');
}

class MessageBuffers : public ::testing::Test {
protected:
    // Resets the heap before each test, so buffers that earlier tests created do not reduce the
    // space that text_create can use.
    void SetUp() override { heap_reset(); }
};

TEST_F(MessageBuffers, ReferenceRemembersItsNumber) {
    // message_ref both returns the number and stores it in the global current_message.
    MessageRef reference = message_ref(45);
    EXPECT_EQ(reference.number, 45);
    EXPECT_EQ(current_message, 45);
    // A reference to 0 also overwrites current_message, so the global tracks the last reference
    // made, not the last non-empty one.
    message_ref(0);
    EXPECT_EQ(current_message, 0);
}

// Trace: the buffer starts as "x". Appending 45 adds "Loading " with its trailing blank, and
// appending the empty message 0 adds nothing, giving "xLoading ". set_message replaces the whole
// content with " ?", and appending message 93 gives " ? value".
TEST_F(MessageBuffers, AppendKeepsTrailingBlanksAndSetClearsFirst) {
    TextBuffer* b = text_create(80);
    ASSERT_NE(b, nullptr);
    text_set(b, "x");
    append_message(b, 45);
    append_message(b, 0);
    EXPECT_EQ(std::string(text_chars(b), b->length), "xLoading ");
    // set_message is given a plain number here, while append_message below takes the MessageRef
    // itself.
    set_message(b, message_ref(40).number);
    EXPECT_EQ(std::string(text_chars(b), b->length), " ?");
    append_message(b, message_ref(93));
    EXPECT_EQ(std::string(text_chars(b), b->length), " ? value");
}

// Message 64 is longer than the 10-character buffer. It is cut to its first ten characters instead
// of failing, so the length ends equal to the capacity.
TEST_F(MessageBuffers, AppendStopsAtCapacity) {
    TextBuffer* b = text_create(10);
    ASSERT_NE(b, nullptr);
    set_message(b, 64);
    EXPECT_EQ(std::string(text_chars(b), b->length), "Action com");
}

}  // namespace
