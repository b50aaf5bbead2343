// The configuration file: which lines are settings, comments or invalid,
// and what each setting changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/model_limits.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_settings.h"
#include "engine/solver/trust_region.h"
#include "engine/system/files.h"
#include "screen/shell/configuration.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"
#include "support/shell_fixture.h"

namespace {

class ConfigurationFile : public ShellDirect {
protected:
    void SetUp() override {
        ShellDirect::SetUp();
        select_attributes(1);
        snow_check = 1;
    }
    ScopedWorkDir dir;
};

struct Settings {
    int valid;
    int legend;
    int snow;
    int colour;
    unsigned char title;
    unsigned char heading;
};

Settings read(const ScopedWorkDir& dir, const std::vector<std::string>& lines) {
    dir.write("ZAVRIN.CFG", lines);
    int valid = read_configuration();
    return {valid, legend_on, snow_check, colour_mode, title_line_char, heading_line_char};
}

TEST_F(ConfigurationFile, MissingFileKeepsTheDefaults) {
    EXPECT_EQ(read_configuration(), 1);
    EXPECT_EQ(legend_on, 1);
    EXPECT_EQ(snow_check, 1);
    EXPECT_EQ(colour_mode, 1);
    EXPECT_EQ(title_line_char, 0xCD);
    EXPECT_EQ(heading_line_char, 0xC4);
}

TEST_F(ConfigurationFile, Lines) {
    struct Case {
        std::vector<std::string> lines;
        Settings expected;
    } cases[] = {
        // The keyword words do not matter, only their first letters.
        {{"BOTTOM LINE: no", "SLOW SCREEN: YES", "; display"}, {1, 0, 1, 1, 0xCD, 0xC4}},
        {{"SL: n"}, {1, 1, 0, 1, 0xCD, 0xC4}},
        {{"SO: N"}, {1, 1, 1, 1, '=', '-'}},
        {{"SO: Y"}, {1, 1, 1, 1, 0xCD, 0xC4}},
        {{"U: N"}, {1, 1, 1, 0, 0xCD, 0xC4}},
        {{"  b  :   y  whatever follows"}, {1, 1, 1, 1, 0xCD, 0xC4}},
        {{"", "   ", "1 a comment", "# another", "\tB: N"}, {1, 1, 1, 1, 0xCD, 0xC4}},  // tab: not a letter
        {{"B: N", "B: Y", "B: N"}, {1, 0, 1, 1, 0xCD, 0xC4}},  // the last one read wins
        {{"B:N"}, {1, 0, 1, 1, 0xCD, 0xC4}},
        // Invalid lines stop the reading; the lines before them stay in effect.
        {{"B: N", "X: Y", "SO: N"}, {0, 0, 1, 1, 0xCD, 0xC4}},
        {{"S: Y"}, {0, 1, 1, 1, 0xCD, 0xC4}},
        {{"SX: Y"}, {0, 1, 1, 1, 0xCD, 0xC4}},
        {{"B Y"}, {0, 1, 1, 1, 0xCD, 0xC4}},
        {{"B: maybe"}, {0, 1, 1, 1, 0xCD, 0xC4}},
        {{"B:"}, {0, 1, 1, 1, 0xCD, 0xC4}},
        {{"U: N", "B: ?", "B: N"}, {0, 1, 1, 0, 0xCD, 0xC4}},
        {{"\x8E" "B: N"}, {1, 1, 1, 1, 0xCD, 0xC4}},  // an accented first letter is not A to Z
    };
    int index = 0;
    for (const Case& c : cases) {
        legend_on = 1;
        snow_check = 1;
        select_attributes(1);
        title_line_char = 0xCD;
        heading_line_char = 0xC4;
        Settings got = read(dir, c.lines);
        EXPECT_EQ(got.valid, c.expected.valid) << "case " << index;
        EXPECT_EQ(got.legend, c.expected.legend) << "case " << index;
        EXPECT_EQ(got.snow, c.expected.snow) << "case " << index;
        EXPECT_EQ(got.colour, c.expected.colour) << "case " << index;
        EXPECT_EQ(got.title, c.expected.title) << "case " << index;
        EXPECT_EQ(got.heading, c.expected.heading) << "case " << index;
        ++index;
    }
}

TEST_F(ConfigurationFile, RobustIteration) {
    struct Case {
        std::vector<std::string> lines;
        int valid;
        int robust;
        int legend;
    } cases[] = {
        {{}, 1, 0, 1},  // an empty file: plain Newton steps
        {{"R: Y"}, 1, 1, 1},
        {{"ROBUST ITERATION: yes", "B: N"}, 1, 1, 0},
        {{"r:y"}, 1, 1, 1},
        {{"R: Y", "R: N"}, 1, 0, 1},  // the last one read wins
        // A bad value is refused like any other setting's: the reading stops.
        {{"R: maybe", "B: N"}, 0, 0, 1},
        {{"R Y"}, 0, 0, 1},
        {{"R:"}, 0, 0, 1},
        {{"B: N", "R: Y", "X: Y", "R: N"}, 0, 1, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        iterative_reset();
        legend_on = 1;
        Settings got = read(dir, c.lines);
        EXPECT_EQ(got.valid, c.valid) << "case " << index;
        EXPECT_EQ(robust_iteration, c.robust) << "case " << index;
        EXPECT_EQ(got.legend, c.legend) << "case " << index;
        ++index;
    }
    iterative_reset();
}

TEST_F(ConfigurationFile, LargeModelsAndBlocks) {
    // L lifts the size limits, D solves by blocks; SL stays the display's.
    struct Case {
        std::vector<std::string> lines;
        int valid;
        int large;
        int blocks;
        int snow;
    } cases[] = {
        {{}, 1, 0, 0, 1},
        {{"LARGE MODELS: Y"}, 1, 1, 0, 1},
        {{"DECOMPOSE INTO BLOCKS: yes"}, 1, 0, 1, 1},
        {{"SL: N", "L: Y", "D: Y", "D: N"}, 1, 1, 0, 0},
        {{"L: maybe", "D: Y"}, 0, 0, 0, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        large_models = 0;
        block_solving = 0;
        snow_check = 1;
        Settings got = read(dir, c.lines);
        EXPECT_EQ(got.valid, c.valid) << "case " << index;
        EXPECT_EQ(large_models, c.large) << "case " << index;
        EXPECT_EQ(block_solving, c.blocks) << "case " << index;
        EXPECT_EQ(got.snow, c.snow) << "case " << index;
        ++index;
    }
    large_models = 0;
    block_solving = 0;
}

TEST_F(ConfigurationFile, ColourSetOnAMonochromeDisplay) {
    // Monochrome display: the retrace flag stays off whatever the file says,
    // and "U: Y" still loads the colour attribute values.
    headless_start(0);
    select_attributes(0);
    snow_check = 0;
    Settings got = read(dir, {"SLOW: Y", "U: Y"});
    EXPECT_EQ(got.snow, 0);
    EXPECT_EQ(got.colour, 1);
    EXPECT_EQ(attr_error, 0x47);
}

TEST_F(ConfigurationFile, FileIsClosedAfterReading) {
    read(dir, {"B: N", "X"});
    EXPECT_EQ(storage_file->handle, -1);
    read(dir, {"B: N"});
    EXPECT_EQ(storage_file->handle, -1);
}

}  // namespace
