// The shared work buffers.
#include "engine/core/work_objects.h"

#include "engine/core/value.h"

TextBuffer* work_text = nullptr;
TextBuffer* display_text = nullptr;
TextBuffer* scratch_text = nullptr;
TextBuffer* message_text = nullptr;
TextBuffer* examine_text = nullptr;
TextBuffer* last_file_name = nullptr;

// All six buffers are created before any is checked; values_init runs only when each exists, and
// its result becomes the return value, so 0 means some buffer or value could not be made.
int work_objects_init() {
    work_text = text_create(200);
    display_text = text_create(200);
    scratch_text = text_create(202);
    message_text = text_create(80);
    examine_text = text_create(200);
    last_file_name = text_create(80);
    if (!work_text || !display_text || !scratch_text || !message_text || !examine_text || !last_file_name) return 0;
    return values_init();
}
