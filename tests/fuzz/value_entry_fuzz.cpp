// Fuzzes value entry: the input's first byte picks a value field of a small
// model (a variable's Input column, with or without units, its First Guess
// on the subsheet, a unit row's factor) and the rest is typed into it
// through the accept pipeline. The model has rules, known and unknown
// variables, units and symbolic values, so names, expressions, conversions
// and model queries in the entry all find something to work on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_program.h"

namespace {

void build_model() {
    const char* rules[] = {"y = 3*x + z", "area = PI()*r^2", "colour = 'red"};
    for (int i = 0; i < 3; ++i) fuzz::check(fuzz::enter('r', i, 'r', rules[i]) == 0, "model rule");
    fuzz::check(fuzz::enter('u', 0, 'f', "m") == 0, "unit from");
    fuzz::check(fuzz::enter('u', 0, 't', "cm") == 0, "unit to");
    fuzz::check(fuzz::enter('u', 0, 'm', "100") == 0, "unit factor");
    fuzz::check(fuzz::enter('u', 1, 'f', "degC") == 0, "unit from");
    fuzz::check(fuzz::enter('u', 1, 't', "degF") == 0, "unit to");
    fuzz::check(fuzz::enter('u', 1, 'm', "1.8") == 0, "unit factor");
    fuzz::check(fuzz::enter('u', 1, 'a', "32") == 0, "unit offset");
    fuzz::check(fuzz::enter('v', 1, 'i', "2") == 0, "x input");  // rows: y x z area r colour
    fuzz::check(fuzz::enter('v', 4, 'u', "m") == 0, "r unit");
    fuzz::check(fuzz::enter('v', 4, 'i', "1.5") == 0, "r input");
}

// Types the text into a field of the variable subsheet of a row.
int enter_form(int row, char field_letter, const std::string& text) {
    sheet_command('v');
    current_view->formMode = 0;
    current_view->row = static_cast<int16_t>(row);
    current_view->column = 0;
    if (enter_subsheet() != 0) return 61;
    SheetClass* sheetClass = current_view->sheet->sheetClass;
    for (int i = 0; i < sheetClass->formFieldCount; ++i)
        if (sheetClass->formFields[i].letter == field_letter) current_view->row = static_cast<int16_t>(i);
    TextBuffer* b = text_create(200);
    int result = 61;
    if (b) {
        text_append_bytes(b, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        result = accept_text(b);
        text_free(b);
    }
    leave_subsheet();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 512) return 0;
    fuzz::InWorkDir here;
    fuzz::fresh_program();
    build_model();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: fuzz::enter('v', 1, 'i', text); break;  // x, no unit
        case 1: fuzz::enter('v', 4, 'i', text); break;  // r, in m
        case 2: enter_form(1, 'f', text); break;        // x's first guess
        case 3: fuzz::enter('u', 1, 'm', text); break;  // a unit factor
        default: fuzz::enter('v', 5, 'i', text); break; // colour, symbolic
    }
    return 0;
}
