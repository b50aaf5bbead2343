// The printed page: lines of at most 80 characters, 58 of content per page,
// then an empty line, the footer with the page number and empty lines up to
// 66. The printer is the file layer's device LPT1 on the one file handle.
#include "screen/printing/print.h"

#include "engine/core/messages.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "screen/terminal/screen.h"

int16_t print_page_number = 1;
int16_t print_line_count = 0;

namespace {

constexpr int MSG_PAGE = 23;
constexpr int SCREEN_ROWS_USED = 24;  // printed lines scroll over rows 0 to 23
constexpr uint8_t PRINT_ATTRIBUTE = 0x07;
constexpr char PRINTER_NAME[] = "LPT1";

// Writes one line as it goes to the printer: trailing blanks dropped, an
// empty line as a single blank, then CR LF. Counts it on the page.
int write_printer_line(const unsigned char* bytes, int count) {
    while (count > 0 && bytes[count - 1] == ' ') --count;
    static const unsigned char BLANK = ' ';
    if (count == 0) {
        bytes = &BLANK;
        count = 1;
    }
    if (!file_write_line(storage_file, bytes, count)) return 0;
    ++print_line_count;
    return 1;
}

// After the 58th line: an empty line, the footer, and empty lines to 66.
int finish_page() {
    unsigned char footer[PRINT_LINE_WIDTH];
    int length = 0;
    while (length < PRINT_FOOTER_INDENT) footer[length++] = ' ';
    for (const char* p = message_string(MSG_PAGE); *p && length < PRINT_LINE_WIDTH; ++p)
        footer[length++] = static_cast<unsigned char>(*p);
    char digits[8];
    int count = 0;
    for (int page = print_page_number; count == 0 || page > 0; page /= 10) digits[count++] = static_cast<char>('0' + page % 10);
    while (count > 0 && length < PRINT_LINE_WIDTH) footer[length++] = static_cast<unsigned char>(digits[--count]);

    if (!write_printer_line(nullptr, 0) || !write_printer_line(footer, length)) return 0;
    while (print_line_count < PRINT_PAGE_LINES)
        if (!write_printer_line(nullptr, 0)) return 0;
    print_line_count = 0;
    ++print_page_number;
    return 1;
}

}  // namespace

int print_open() {
    print_page_number = 1;
    print_line_count = 0;
    return file_open(storage_file, ACCESS_CREATE_TRUNCATE, MODE_TEXT, reinterpret_cast<const uint8_t*>(PRINTER_NAME),
                     sizeof PRINTER_NAME - 1);
}

int print_line(const TextBuffer* line) {
    unsigned char text[PRINT_LINE_WIDTH];
    int length = line ? line->length : 0;
    if (length > PRINT_LINE_WIDTH) length = PRINT_LINE_WIDTH;
    for (int i = 0; i < PRINT_LINE_WIDTH; ++i) text[i] = i < length ? line->data[i] : ' ';
    if (break_pending()) return 0;
    write_text(0, print_line_count % SCREEN_ROWS_USED, text, PRINT_LINE_WIDTH, PRINT_ATTRIBUTE);
    if (!write_printer_line(text, PRINT_LINE_WIDTH)) return 0;
    if (print_line_count == PRINT_CONTENT_LINES) return finish_page();
    return 1;
}

int print_fill_last_page() {
    if (print_line_count == 0) return 1;
    while (print_line_count != 0)
        if (!print_line(nullptr)) return 0;
    return 1;
}

int print_close(int pending_error) {
    int closed = file_close(storage_file);
    if (pending_error != 0) return pending_error;
    return closed ? 0 : storage_file->error;
}
