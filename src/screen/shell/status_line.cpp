// The status line and the key legend.
#include "screen/shell/status_line.h"

#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "engine/system/memory.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/terminal/text_show.h"

int16_t legend_on = 1;

// Byte 1 starts a key name, byte 2 its description, byte 3 the two blanks
// before the next item.
const char key_legend[] =
    "\001F1\002 Help\003  "
    "\001F2\002 Cancel\003  "
    "\001F5\002 Edit\003  "
    "\001F9\002 Solve\003  "
    "\001/\002 Commands\003  "
    "\001=\002 Sheets\003  "
    "\001;\002 Window switch";

constexpr int STATUS_WIDTH = 73;  // the field part; memory and "OK"/"F9" follow

// "(3n)" for row 3 of the name column, "(i)" on a form.
static void append_position(TextBuffer* b) {
    // With no view or sheet this yields "()"; the row number (one-based) is left out in form mode
    // and the field letter is added only when there is a current field, so row index 2 on field n
    // gives "(3n)".
    text_append(b, "(");
    if (current_view && current_view->sheet) {
        if (!current_view->formMode) text_append_int(b, current_view->row + 1);
        const FieldDescriptor* field = current_field();
        if (field) text_append_char(b, field->letter);
    }
    text_append(b, ")");
}

void append_free_memory_figure(TextBuffer* b, std::size_t kilobytes) {
    constexpr std::size_t MEGABYTE = 1024;
    constexpr std::size_t GIGABYTE = 1024 * MEGABYTE;
    // For example, 1536 KB gives (1536 + 512) / 1024 = 2, shown as "2M"; 1000 to 1023 KB already
    // round to "1M".
    std::size_t megabytes = (kilobytes + MEGABYTE / 2) / MEGABYTE;  // rounded
    if (kilobytes < 1000) {
        text_append_int(b, static_cast<int>(kilobytes));
    } else if (megabytes < 100) {
        text_append_int(b, static_cast<int>(megabytes));
        text_append_char(b, 'M');
    } else if (kilobytes < GIGABYTE) {
        text_append(b, "<1G");
    } else {
        // Whole gigabytes, cut down rather than rounded, and capped at 99 so the figure keeps to
        // three columns.
        std::size_t gigabytes = kilobytes / GIGABYTE;
        text_append_int(b, static_cast<int>(gigabytes < 99 ? gigabytes : 99));
        text_append_char(b, 'G');
    }
}

// Free memory at column 73 (" 123/"), or " LOW " / " OUT " when under 1 KB.
static void paint_free_memory(TextBuffer* b) {
    std::size_t blocks = heap_free_blocks();
    // Four blocks to the kilobyte, so fewer than four free blocks count as zero kilobytes.
    std::size_t kilobytes = blocks / 4;
    if (kilobytes != 0) {
        // In colour the figure is painted alone at column 73; in monochrome it is appended to the
        // status text, padded to column 77 and shown with it in one piece below.
        if (colour_mode) text_clear(b);
        text_append_char(b, ' ');
        append_free_memory_figure(b, kilobytes);
        text_pad(b, colour_mode ? 4 : 77);
        text_append_char(b, '/');
        if (colour_mode) text_show_field(73, 0, b->length, b, 0, -1, attr_label);
    }
    if (!colour_mode) text_show_field(0, 0, 78, b, 0, -1, ATTR_PLAIN);
    if (kilobytes == 0) {
        if (blocks != 0)
            write_text(73, 0, " LOW ", attr_low);
        else
            write_text(73, 0, " OUT ", attr_error);
    }
}

void paint_status_line() {
    TextBuffer* b = scratch_text;
    text_clear(b);
    append_position(b);
    text_append_char(b, ' ');
    int form_mode = current_view ? current_view->formMode : 0;
    append_current_field_title(b);
    if (!form_mode) text_append_char(b, ':');
    text_append_char(b, ' ');
    // Where the title ends, so that in colour the title is shown in attr_label and the content
    // from here on in attr_data.
    int split = b->length;
    append_current_field_content(b, STATUS_WIDTH);
    text_pad(b, STATUS_WIDTH);
    // Content longer than the field part is cut, and the cursor is kept inside what is left.
    if (b->length > STATUS_WIDTH) b->length = STATUS_WIDTH;
    if (b->cursor > b->length) b->cursor = b->length;
    if (colour_mode) text_show_split(0, STATUS_WIDTH, b, attr_label, split, attr_data);
    paint_free_memory(b);
    write_text(78, 0, solve_pending ? "F9" : "OK", attr_label);
}

void paint_key_legend() {
    if (!legend_on) {
        fill_rect(0, 24, 80, 1, ATTR_PLAIN);
        return;
    }
    set_output_position(2, 24);
    uint8_t attribute = ATTR_PLAIN;
    for (const char* p = key_legend; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Bytes 1 to 3 only switch the attribute and are not drawn; every other byte goes to the
        // next output position from column 2.
        if (c == 1)
            attribute = attr_key;
        else if (c == 2)
            attribute = attr_menu;
        else if (c == 3)
            attribute = ATTR_PLAIN;
        else
            write_char(-1, -1, c, attribute);
    }
}
