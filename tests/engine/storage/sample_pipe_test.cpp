// samples/PIPE.QV: heat lost through the insulation around a pipe. The
// temperatures are typed in degrees Celsius and Fahrenheit and calculated in
// kelvin, so their conversions carry offsets (and the one from degF reaches
// K through degC); lengths are typed in feet and millimetres.
#include "engine/storage/sample_support.h"

namespace {

using SamplePipe = StorageTest;

void build_pipe(StorageTest& t) {
    const struct {
        const char* from;
        const char* to;
        const char* multiply;
        const char* offset;
    } units[] = {
        {"degC", "K", "", "273.15"},
        {"degC", "degF", "1.8", "32"},
        {"ft", "m", "0.3048", ""},
        {"mm", "m", "0.001", ""},
    };
    int row = 0;
    for (const auto& u : units) {
        ASSERT_EQ(t.enter('u', row, 'f', u.from), 0);
        ASSERT_EQ(t.enter('u', row, 't', u.to), 0);
        if (*u.multiply) {
            ASSERT_EQ(t.enter('u', row, 'm', u.multiply), 0);
        }
        if (*u.offset) {
            ASSERT_EQ(t.enter('u', row, 'a', u.offset), 0);
        }
        ++row;
    }
    const struct {
        const char* name;
        const char* calculation;
        const char* display;
        const char* input;
        const char* comment;
    } variables[] = {
        {"Ti", "K", "degC", "150", "temperature inside the pipe"},
        {"To", "K", "degF", "68", "temperature of the air around it"},
        {"k", "W/(m*K)", "W/(m*K)", "0.04", "conductivity of the insulation"},
        {"L", "m", "ft", "30", "length of the pipe"},
        {"r1", "m", "mm", "50", "outer radius of the pipe"},
        {"r2", "m", "mm", "100", "outer radius of the insulation"},
        {"Q", "W", "W", "", "heat lost through the insulation"},
    };
    row = 0;
    for (const auto& v : variables) {
        ASSERT_EQ(t.enter('v', row, 'n', v.name), 0);
        ASSERT_EQ(t.enter_form(row, 'u', v.calculation), 0);
        ASSERT_EQ(t.enter_form(row, 'd', v.display), 0);
        if (*v.input) {
            ASSERT_EQ(t.enter('v', row, 'i', v.input), 0);
        }
        ASSERT_EQ(t.enter('v', row, 'c', v.comment), 0);
        ++row;
    }
    ASSERT_EQ(t.enter('r', 0, 'r', "\"Steady conduction through a cylindrical layer of insulation"), 0);
    ASSERT_EQ(t.enter('r', 1, 'r', "Q = 2 * PI() * k * L * (Ti - To) / LN(r2 / r1)"), 0);
    solve_command();
    sample_window_layout();
}

TEST_F(SamplePipe, ShippedFileIsWhatTheWriterWrites) {
    build_pipe(*this);
    expect_shipped_sample(*this, "PIPE.QV");
}

TEST_F(SamplePipe, TypedTemperaturesAreConvertedWithTheirOffsets) {
    load_sample(*this, "PIPE.QV");
    // 150 degC = 423.15 K; 68 degF = (68 - 32) / 1.8 = 20 degC = 293.15 K.
    EXPECT_CLOSE(value_of("Ti"), 423.15);
    EXPECT_CLOSE(value_of("To"), 293.15);
    // 30 ft = 9.144 m; 50 mm = 0.05 m.
    EXPECT_CLOSE(value_of("L"), 9.144);
    EXPECT_CLOSE(value_of("r1"), 0.05);
    // Typing 212 degF into To stores 373.15 K.
    ASSERT_EQ(enter('v', 1, 'i', "212"), 0);
    EXPECT_CLOSE(value_of("To"), 373.15);
}

TEST_F(SamplePipe, SolvesForTheHeatLost) {
    load_sample(*this, "PIPE.QV");
    solve_command();
    expect_rules_satisfied();
    // Q = 2 pi k L (Ti - To) / ln(r2 / r1) = 2 pi * 0.04 * 9.144 * 130 / ln 2
    EXPECT_CLOSE(value_of("Q"), 431.0165718234258);
}

TEST_F(SamplePipe, SolvesBackwardsForTheInsulationThickness) {
    load_sample(*this, "PIPE.QV");
    ASSERT_EQ(enter('v', 5, 'i', ""), 0);    // r2 unknown
    ASSERT_EQ(enter('v', 6, 'i', "300"), 0);  // 300 W allowed
    solve_command();
    expect_rules_satisfied();
    // r2 = r1 exp(2 pi k L (Ti - To) / Q) = 0.05 m * exp(298.75... / 300)
    EXPECT_CLOSE(value_of("r2"), 0.13535253483343814);
}

}  // namespace
