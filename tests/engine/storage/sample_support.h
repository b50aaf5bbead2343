// The shipped sample models in samples/: each is built by its test the way
// a user builds it (every field through the sheets' own operations), solved,
// and saved by the program's model writer; the shipped file must be exactly
// those bytes. To write the samples anew after a change to a model or to the
// writer, run the sample tests with ZAVRIN_WRITE_SAMPLES=1 in the
// environment: they then save into samples/ instead of comparing.
#pragma once

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/storage/storage_fixture.h"

inline std::string sample_path(const char* name) { return std::string(ZAVRIN_SOURCE_DIR "/samples/") + name; }

// Saves the model in memory (of the kind given) and compares it with the
// shipped sample, or replaces the sample when ZAVRIN_WRITE_SAMPLES is set.
inline void expect_shipped_sample(StorageTest& t, const char* name, int kind = SAVE_WHOLE_MODEL) {
    ASSERT_EQ(t.save(name, kind), 1);
    std::string written = StorageTest::file_bytes(name);
    const char* rewrite = std::getenv("ZAVRIN_WRITE_SAMPLES");
    if (rewrite && *rewrite) {
        std::ofstream out(sample_path(name), std::ios::binary | std::ios::trunc);
        out << written;
        ASSERT_TRUE(out.good()) << sample_path(name);
        return;
    }
    std::string shipped = StorageTest::file_bytes(sample_path(name).c_str());
    ASSERT_FALSE(shipped.empty()) << sample_path(name);
    EXPECT_EQ(written, shipped) << name << " differs from what the writer writes; see tests/engine/storage/sample_support.h";
}

// A variable typed into a row of the variable sheet: its name, then its unit
// and input where given (blank strings are skipped), then its comment.
struct SampleVariable {
    const char* name;
    const char* unit;
    const char* input;
    const char* comment;
};

// Types the variables into rows 0, 1, ... of the variable sheet.
inline void enter_sample_variables(StorageTest& t, std::initializer_list<SampleVariable> variables) {
    int row = 0;
    for (const SampleVariable& v : variables) {
        ASSERT_EQ(t.enter('v', row, 'n', v.name), 0) << v.name;
        if (*v.unit) {
            ASSERT_EQ(t.enter('v', row, 'u', v.unit), 0) << v.name;
        }
        if (*v.input) {
            ASSERT_EQ(t.enter('v', row, 'i', v.input), 0) << v.name;
        }
        ASSERT_EQ(t.enter('v', row, 'c', v.comment), 0) << v.name;
        ++row;
    }
}

// A loaded sample in a fresh program: complete, without parser warnings.
inline void load_sample(StorageTest& t, const char* name) {
    t.fresh_program();
    ASSERT_EQ(StorageTest::load(sample_path(name).c_str()), LOAD_COMPLETE) << name;
    EXPECT_EQ(load_warning, 0) << name;
}

// The value of a variable in its calculation unit.
inline double value_of(const char* name) {
    Variable* v = StorageTest::variable(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->value->number : NAN;
}

inline int16_t type_of(const char* name) {
    Variable* v = StorageTest::variable(name);
    return v ? v->value->type : -1;
}

// Agreement to about 12 significant digits: far tighter than any wrong
// formula or unit factor, looser than the last bits of rounding.
#define EXPECT_CLOSE(actual, expected) EXPECT_NEAR((actual), (expected), std::fabs(expected) * 1e-12 + 1e-300)

// Every rule that is not a comment is satisfied.
inline void expect_rules_satisfied() {
    int last = sheet_recount(rule_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* rule = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
        if (rule && rule->compiled) {
            EXPECT_EQ(rule->status, RULE_SATISFIED) << "rule " << i + 1;
        }
    }
}

// The sheets as the samples open: the variable sheet above and current, its
// cursor on the first variable's Input; the rule sheet below.
inline void sample_window_layout() {
    sheet_command('r');
    current_view->row = 0;
    current_view->column = 0;
    switch_window();
    sheet_command('v');
    current_view->row = 0;
    current_view->column = 1;
}
