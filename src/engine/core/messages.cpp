// The message table and the operations that put its texts into buffers.
#include "engine/core/messages.h"

// Messages are numbered from 1 and indexed directly by number, with entry 0 as the fallback, which
// is why the table holds MESSAGE_COUNT + 1 entries. An entry's position is its number, so
// inserting or removing one renumbers every later message for every caller. Both the pointers and
// the texts are const. Several texts begin or end with a space (23, 40, 43 to 48, 71, 72), so text
// appended next to them in the same buffer stays apart.
const char* const message_table[MESSAGE_COUNT + 1] = {
    "",
    "Parser error; type ? for Help",                         // 1
    "Missing operand",                                       // 2
    "Missing operator",                                      // 3
    "Invalid symbolic value",                                // 4
    "Unmatched left parenthesis",                            // 5
    "Unmatched right parenthesis",                           // 6
    "Expected operator not found",                           // 7
    "Undefined function",                                    // 8
    "Invalid function name",                                 // 9
    "Too many function arguments",                           // 10
    "Too few function arguments",                            // 11
    "Number outside numeric range of program",               // 12
    "Complex argument found where real argument expected",   // 13
    "Missing equal sign",                                    // 14
    "Expression too complicated",                            // 15
    "Invalid complex computation",                           // 16
    "IF clause in expression",                               // 17
    "Mixed real and complex operands",                       // 18
    "Misplaced comma",                                       // 19
    "",                                                      // 20
    "Missing symbolic value",                                // 21
    "Out of memory",                                         // 22
    "Page ",                                                 // 23
    "Move cursor to last line to be printed",                // 24
    "Resetting everything",                                  // 25
    "Reset variable values ?",                               // 26
    "Resetting all variables",                               // 27
    "Reset current sheet ?",                                 // 28
    "Resetting current sheet",                               // 29
    "Move; move cursor to destination",                      // 30
    "Move cursor to last row to be deleted",                 // 31
    "Deleting rows",                                         // 32
    "Move cursor to last field to be blanked",               // 33
    "Invalid range specified",                               // 34
    "Blanking fields",                                       // 35
    "Block includes field that cannot be blanked",           // 36
    "Copy; move cursor to destination",                      // 37
    "Not enough rows available on sheet",                    // 38
    "Reset everything ?",                                    // 39
    " ?",                                                    // 40
    "Incomplete save",                                       // 41
    "Incomplete load",                                       // 42
    "Load filename: ",                                       // 43
    "Saving to ",                                            // 44
    "Loading ",                                              // 45
    "Deleting ",                                             // 46
    "Save filename: ",                                       // 47
    "Delete filename: ",                                     // 48
    "No files found with matching filenames",                // 49
    "Delete; filename:",                                     // 50
    "Overwrite filename: ",                                  // 51
    "Load; filename:",                                       // 52
    "Not a valid storage file",                              // 53
    "Save; filename:",                                       // 54
    "Save variables; filename:",                             // 55
    "Save units; filename:",                                 // 56
    "Object deleted; subsheet no longer accessible",         // 57
    "Field reserved for output",                             // 58
    "Invalid name",                                          // 59
    "Invalid numeric value",                                 // 60
    "Out of memory",                                         // 61
    "Field cannot be blanked",                               // 62
    "For Help, type ? or press F1",                          // 63
    "Action command (!) has no effect on this sheet",        // 64
    "Empty symbolic value",                                  // 65
    "Invalid symbolic value",                                // 66
    "Undefined variable",                                    // 67
    "Expression cannot be evaluated",                        // 68
    "Direct Solver",                                         // 69
    "Iterative Solver",                                      // 70
    "Iteration: ",                                           // 71
    ", Convergence: ",                                       // 72
    "Disk Index: not enough memory to continue",             // 73
    "Directory",                                             // 74
    "No files selected",                                     // 75
    "Duplicate selection number",                            // 76
    "Disk Index: too many directory levels",                 // 77
    "Save ",                                                 // 78
    "Load ",                                                 // 79
    "Delete ",                                               // 80
    "Press \x11\xC4\xD9 to save file, F2 to cancel command",  // 81
    "Press \x11\xC4\xD9 to confirm, 1 - 9 to select, 0 to cancel selection",  // 82
    "Variable does not exist",                               // 83
    "Status option:  Cancel",                                // 84
    "Help file not found; press any key to continue",        // 85
    "STORAGE: ",                                             // 86
    "Help file damaged or disk removed; press any key to continue",  // 87
    "No variable name",                                      // 88
    "Status options: Input  Output  Guess  Blank",           // 89
    "Variable already exists",                               // 90
    "Variable:",                                             // 91
    "Expression:",                                           // 92
    " value",                                                // 93
    "> Overdefined",                                         // 94
    "> Error",                                               // 95
    "? Unit Error",                                          // 96
    "Guess",                                                 // 97
    "Input",                                                 // 98
    "Output",                                                // 99
    "Undefined",                                             // 100
    "Move cursor to last row of inserted range",             // 101
    "Move cursor to last row to be moved",                   // 102
    "Move cursor to last field to be copied",                // 103
    "Warning: parser errors detected during loading",        // 104
    "Quit the Zavrin program?",                              // 105
    "Invalid configuration file",                            // 106
    "Press F8 for why",                                      // 107
    "Iteration limit reached",                               // 108
};

// Holds the number of the last message_ref call. The append and set functions leave it alone, so
// it tracks references made, not texts shown.
int16_t current_message = 0;

// Records the number as current before wrapping it, so taking a reference changes current_message
// even if the reference is never appended. The number is narrowed to 16 bits both for the record
// and in the reference.
MessageRef message_ref(int number) {
    current_message = static_cast<int16_t>(number);
    return MessageRef{static_cast<int16_t>(number)};
}

// Numbers outside 1 to MESSAGE_COUNT, 0 and negatives included, map to entry 0 instead of indexing
// outside the table. With the table sized MESSAGE_COUNT + 1, the largest valid number still falls
// inside it.
const char* message_string(int number) {
    if (number < 1 || number > MESSAGE_COUNT) return message_table[0];
    return message_table[number];
}

// Number 0 appends nothing and returns early. Any other number, in range or not, appends whatever
// entry message_string picks for it.
void append_message(TextBuffer* b, int number) {
    if (number == 0) return;
    text_append(b, message_string(number));
}

// Unwraps the reference and appends by number. current_message is not updated here; only
// message_ref sets it.
void append_message(TextBuffer* b, MessageRef reference) { append_message(b, reference.number); }

// Clears first, so the buffer ends up holding just the message text. Number 0 leaves the buffer
// empty.
void set_message(TextBuffer* b, int number) {
    text_clear(b);
    append_message(b, number);
}
