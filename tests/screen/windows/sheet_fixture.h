// A fresh program state for sheet tests: empty arena, names and variables,
// the shared work objects, the headless screen in colour, and the sheets as
// made at start-up (the variable sheet in one full-height window).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/format.h"
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "engine/system/memory.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        headless_start(1);
        init_screen();
        select_attributes(1);
        full_precision = 0;
        ASSERT_EQ(work_objects_init(), 1);
        ASSERT_EQ(sheets_init(), 1);
        mark_active = 0;
        title_line_char = 0xCD;
        heading_line_char = 0xC4;
    }

    // The start-up layout: variable sheet above, rule sheet below and current.
    void start_layout() { ASSERT_EQ(window_command('r'), 0); }

    // A named variable (entered in the table) with a value of the given type.
    Variable* named(const char* name, double number = 0, int16_t type = VALUE_UNKNOWN) {
        TextBuffer* b = text_create(40);
        text_set(b, name);
        Variable* v = variable_lookup(b);
        text_free(b);
        v->value->number = number;
        v->value->type = type;
        return v;
    }

    // What a field draws for a row object.
    static std::string drawn(const FieldDescriptor* field, void* row, int width) {
        TextBuffer* b = text_create(200);
        field->draw(row, b, width);
        std::string s(text_chars(b), b->length);
        text_free(b);
        return s;
    }

    // A screen row without its trailing blanks.
    static std::string trimmed(int row) {
        std::string s = screen_text_row(row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};
