// The program's fixed messages: 108 texts addressed by number.
//
// Every text shown on the message line is one of these, a file error text or
// an evaluation status text. Several are prefixes to which a name or a number
// is appended ("Loading ", "Saving to ", "Page "), and 94 to 100 double as the
// words of the variable sheet's status column. Texts are code page 437 bytes;
// trailing blanks are part of them. Number 0 stands for no message.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

constexpr int MESSAGE_COUNT = 108;

// The texts, indexed 1 to MESSAGE_COUNT; entry 0 is the empty text.
extern const char* const message_table[MESSAGE_COUNT + 1];

// The number behind the last message reference made.
extern int16_t current_message;

// A reference to a numbered message, accepted wherever a text is shown or
// appended. Number 0 is no message. Valid until the next message_ref.
struct MessageRef {
    int16_t number;
};

// Makes a reference to the message and remembers its number in
// current_message.
MessageRef message_ref(int number);

// The text of a message number; the empty text for 0 or an unknown number.
const char* message_string(int number);

// Appends the message's text; nothing for 0.
void append_message(TextBuffer* b, int number);
void append_message(TextBuffer* b, MessageRef reference);

// Clears the buffer, then appends the message.
void set_message(TextBuffer* b, int number);
