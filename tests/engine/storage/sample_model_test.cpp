// The sample model shipped in samples/EXAMPLE.QV: a body falling from rest.
// It is built here the way a user builds it, solved and saved; the saved
// bytes must equal the shipped file, and the shipped file must load cleanly.
#include "engine/storage/storage_fixture.h"

namespace {

using SampleModel = StorageTest;

// The shipped model, read from the source tree so that the comparison is against the file in the
// repository rather than one written by the test.
const char* const SAMPLE_PATH = ZAVRIN_SOURCE_DIR "/samples/EXAMPLE.QV";

void build_falling_body(StorageTest& t) {
    ASSERT_EQ(t.enter('u', 0, 'f', "m"), 0);
    ASSERT_EQ(t.enter('u', 0, 't', "ft"), 0);
    // The factor for m to ft is typed as the expression 1/0.3048, not as a rounded decimal; the
    // saved bytes must match the shipped file, so this exact text matters.
    ASSERT_EQ(t.enter('u', 0, 'm', "1/0.3048"), 0);
    ASSERT_EQ(t.enter('u', 1, 'f', "m/s"), 0);
    ASSERT_EQ(t.enter('u', 1, 't', "km/h"), 0);
    ASSERT_EQ(t.enter('u', 1, 'm', "3.6"), 0);
    ASSERT_EQ(t.enter('u', 2, 'f', "J"), 0);
    ASSERT_EQ(t.enter('u', 2, 't', "kJ"), 0);
    ASSERT_EQ(t.enter('u', 2, 'm', "0.001"), 0);

    ASSERT_EQ(t.enter('v', 0, 'n', "t"), 0);
    ASSERT_EQ(t.enter('v', 0, 'u', "s"), 0);
    ASSERT_EQ(t.enter('v', 0, 'i', "3"), 0);
    ASSERT_EQ(t.enter('v', 0, 'c', "time since release"), 0);
    ASSERT_EQ(t.enter('v', 1, 'n', "g"), 0);
    ASSERT_EQ(t.enter('v', 1, 'u', "m/s^2"), 0);
    ASSERT_EQ(t.enter('v', 1, 'i', "9.80665"), 0);
    ASSERT_EQ(t.enter('v', 1, 'c', "standard gravity"), 0);
    ASSERT_EQ(t.enter('v', 2, 'n', "h"), 0);
    // h, v and E get no Input and are left for the solver. Their calculation and display units are
    // set on the subsheet through enter_form, since they take both a 'u' and a 'd' field.
    ASSERT_EQ(t.enter_form(2, 'u', "m"), 0);
    ASSERT_EQ(t.enter_form(2, 'd', "ft"), 0);
    ASSERT_EQ(t.enter('v', 2, 'c', "distance fallen"), 0);
    ASSERT_EQ(t.enter('v', 3, 'n', "v"), 0);
    ASSERT_EQ(t.enter_form(3, 'u', "m/s"), 0);
    ASSERT_EQ(t.enter_form(3, 'd', "km/h"), 0);
    ASSERT_EQ(t.enter('v', 3, 'c', "speed reached"), 0);
    ASSERT_EQ(t.enter('v', 4, 'n', "mass"), 0);
    ASSERT_EQ(t.enter('v', 4, 'u', "kg"), 0);
    ASSERT_EQ(t.enter('v', 4, 'i', "70"), 0);
    ASSERT_EQ(t.enter('v', 4, 'c', "mass of the body"), 0);
    ASSERT_EQ(t.enter('v', 5, 'n', "E"), 0);
    ASSERT_EQ(t.enter_form(5, 'u', "J"), 0);
    ASSERT_EQ(t.enter_form(5, 'd', "kJ"), 0);
    ASSERT_EQ(t.enter('v', 5, 'c', "kinetic energy at that moment"), 0);

    // The leading double quote makes row 0 a comment line. The load test checks only rows 1 to 3
    // for RULE_SATISFIED.
    ASSERT_EQ(t.enter('r', 0, 'r', "\"A body falls from rest; air resistance is ignored"), 0);
    ASSERT_EQ(t.enter('r', 1, 'r', "h = g * t^2 / 2"), 0);
    ASSERT_EQ(t.enter('r', 2, 'r', "v = g * t"), 0);
    ASSERT_EQ(t.enter('r', 3, 'r', "E = mass * v^2 / 2"), 0);
    // Solving before saving puts the computed h, v and E into the written file.
    solve_command();

    // The variable sheet above and current, on the Input of t; the rules below.
    sheet_command('r');
    // The cursor and window layout end up in the saved bytes, so these positions must match those
    // of the shipped file.
    current_view->row = 1;
    current_view->column = 1;
    switch_window();
    sheet_command('v');
    current_view->row = 0;
    current_view->column = 1;
}

TEST_F(SampleModel, ShippedFileIsWhatTheWriterWrites) {
    build_falling_body(*this);
    ASSERT_EQ(save("EXAMPLE.QV"), 1);
    std::string shipped = file_bytes(SAMPLE_PATH);
    // file_bytes returns an empty string for a missing file; without this check, a missing sample
    // would only show up as a mismatch.
    ASSERT_FALSE(shipped.empty()) << SAMPLE_PATH;
    EXPECT_EQ(file_bytes("EXAMPLE.QV"), shipped);
}

TEST_F(SampleModel, LoadsCleanlyAndSolves) {
    std::string before;
    {
        build_falling_body(*this);
        before = describe_model();
    }
    // This wipes the model built above, so the sample loads into an empty program instead of
    // merging with it.
    fresh_program();
    ASSERT_EQ(load(SAMPLE_PATH), LOAD_COMPLETE);
    EXPECT_EQ(load_warning, 0);
    solve_command();
    // describe_model draws every field in full precision, so any difference between the built
    // model and the loaded model fails here.
    EXPECT_EQ(describe_model(), before);
    Variable* h = variable("h");
    // h = g t^2 / 2 = 9.80665 * 9 / 2 = 44.129925.
    EXPECT_NEAR(h->value->number, 44.129925, 1e-6);  // metres after 3 seconds
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(static_cast<RuleRow*>(sheet_get_row(rule_sheet, i))->status, RULE_SATISFIED) << i;
}

}  // namespace
