// A fresh program for model file tests: arena, names, variables, the rule
// language, the sheets in the start-up layout, the headless screen and the
// storage handle, inside a temporary working directory. Models are built the
// way the user builds them (each field through the accept pipeline), and a
// model is described as text (every row of every sheet, each field drawn in
// full precision, plus what no column shows) so that two models compare as
// strings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/field_accept.h"
#include "engine/model/sheet.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solver_hooks.h"
#include "engine/storage/model_file.h"
#include "engine/system/break_flag.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "engine/system/text_files.h"
#include "screen/shell/menu.h"
#include "screen/shell/message_line.h"
#include "screen/shell/shell_reset.h"
#include "screen/shell/solve_display.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"
#include "support/shell_fixture.h"

class StorageTest : public ::testing::Test {
public:
    void SetUp() override { fresh_program(); }

    void TearDown() override {
        break_after_polls(0);
        take_break();
    }

    // Everything a new process has after start-up, with no model.
    void fresh_program() {
        heap_reset();
        names_reset();
        variables_reset();
        shell_reset();
        headless_start(1);
        init_screen();
        select_attributes(1);
        full_precision = 0;
        break_after_polls(0);
        take_break();
        load_warning = 0;
        ASSERT_TRUE(work_objects_init());
        ASSERT_TRUE(sheets_init());
        install_solver_hooks();
        ASSERT_TRUE(init_rule_language());
        ASSERT_TRUE(menu_buffers_init());
        ASSERT_TRUE(field_accept_init());
        storage_file = file_create();
        ASSERT_NE(storage_file, nullptr);
        set_view_geometry(current_view, SHEET_AREA_TOP, SHEET_AREA_HEIGHT);
        ASSERT_EQ(window_command('r'), 0);
        solve_pending = 0;
    }

    // Types `text` into the field `letter` of row `row` (0-based) of the sheet,
    // through the accept pipeline; returns the pipeline's result.
    int enter(char sheet_letter, int row, char field_letter, const char* text) {
        sheet_command(sheet_letter);
        SheetClass* sheetClass = current_view->sheet->sheetClass;
        current_view->formMode = 0;
        current_view->row = static_cast<int16_t>(row);
        current_view->column = -1;
        for (int i = 0; i < sheetClass->columnCount; ++i)
            if (sheetClass->columns[i].letter == field_letter) current_view->column = static_cast<int16_t>(i);
        EXPECT_GE(current_view->column, 0) << "no column " << field_letter;
        TextBuffer* b = text_create(200);
        text_set(b, text);
        int result = accept_text(b);
        text_free(b);
        return result;
    }

    // The same on the subsheet of a variable row (First Guess, units).
    int enter_form(int row, char field_letter, const char* text) {
        sheet_command('v');
        current_view->formMode = 0;
        current_view->row = static_cast<int16_t>(row);
        current_view->column = 0;
        EXPECT_EQ(enter_subsheet(), 0);
        SheetClass* sheetClass = current_view->sheet->sheetClass;
        for (int i = 0; i < sheetClass->formFieldCount; ++i)
            if (sheetClass->formFields[i].letter == field_letter) current_view->row = static_cast<int16_t>(i);
        TextBuffer* b = text_create(200);
        text_set(b, text);
        int result = accept_text(b);
        text_free(b);
        leave_subsheet();
        return result;
    }

    static Variable* variable(const char* name) {
        NameEntry* entry = intern_name_string(name);
        return entry ? variable_find(entry) : nullptr;
    }

    static std::string drawn(const FieldDescriptor* field, void* row) {
        TextBuffer* b = text_create(200);
        int16_t saved = full_precision;
        full_precision = 1;
        field->draw(row, b, -1);
        full_precision = saved;
        std::string s(text_chars(b), static_cast<size_t>(b->length));
        text_free(b);
        return s;
    }

    static std::string name_of(const NameEntry* entry) {
        return entry ? std::string(text_chars(entry->text), static_cast<size_t>(entry->text->length)) : "-";
    }

    // Every row of the three sheets, field by field, and the parts of a
    // variable or a rule that no column shows.
    static std::string describe_model() {
        std::ostringstream out;
        for (Sheet* sheet : {variable_sheet, unit_sheet, rule_sheet}) {
            out << "=" << sheet->letter << "\n";
            int last = sheet_recount(sheet);
            for (int i = 0; i <= last; ++i) {
                void* row = sheet_get_row(sheet, i);
                if (!row) continue;
                out << "#" << i + 1;
                SheetClass* c = sheet->sheetClass;
                for (int f = 0; f < c->columnCount; ++f) out << " [" << drawn(&c->columns[f], row) << "]";
                if (sheet == variable_sheet) {
                    auto* v = static_cast<Variable*>(row);
                    out << " type=" << v->value->type << " calc=" << name_of(v->calculationUnit)
                        << " display=" << name_of(v->displayUnit) << " guess=" << drawn(&subsheet_class->formFields[1], v);
                } else if (sheet == rule_sheet) {
                    auto* r = static_cast<RuleRow*>(row);
                    out << " status=" << r->status << " compiled=" << (r->compiled != nullptr);
                }
                out << "\n";
            }
        }
        return out.str();
    }

    // Where the windows stand: each window's views, base first.
    static std::string describe_windows() {
        std::ostringstream out;
        for (SheetView* top : {current_view, other_view}) {
            if (!top) continue;
            out << (top == current_view ? "current" : "other") << " top=" << top->top << " height=" << top->height;
            std::vector<SheetView*> views;
            for (SheetView* v = top; v; v = v->below) views.insert(views.begin(), v);
            for (SheetView* v : views)
                out << " [" << (v->sheet->letter ? static_cast<char>(v->sheet->letter) : '-') << " form="
                    << v->formMode << " row=" << v->row << " col=" << v->column << "]";
            out << "\n";
        }
        return out.str();
    }

    // Saves through the writer into `name` (created anew); returns write_model's result.
    static int save(const char* name, int kind = SAVE_WHOLE_MODEL) {
        text_set(work_text, name);
        EXPECT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_CREATE_TRUNCATE, MODE_TEXT)) << name;
        int result = write_model(storage_file, kind);
        file_close(storage_file);
        return result;
    }

    // Loads `name` through the reader; returns its outcome.
    static int load(const char* name) {
        text_set(work_text, name);
        EXPECT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_EXISTING, MODE_TEXT)) << name;
        int outcome = read_model(storage_file, nullptr);
        file_close(storage_file);
        return outcome;
    }

    // Writes a file of the given lines, each ended by CR LF.
    static void write_lines(const char* name, const std::vector<std::string>& lines) {
        std::ofstream out(name, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
    }

    static std::string file_bytes(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    ScopedWorkDir dir_;
};
