// A TextBuffer with its bytes beside it, outside the heap: the storage
// commands and the model writer build their lines in these, so that saving
// needs no allocation even when memory is exhausted.
#pragma once

#include "engine/core/text.h"

template <int Capacity>
struct FixedText {
    TextBuffer text;
    unsigned char room[Capacity];

    // The buffer, emptied. Never given to text_free.
    TextBuffer* buffer() {
        text.data = room;
        text.capacity = Capacity;
        text.cursor = 0;
        text.length = 0;
        return &text;
    }
};
