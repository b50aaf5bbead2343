// F8 after a solve by blocks: an over-determined model is named with its
// rules and variables before anything is iterated, and a model solved by
// blocks says how.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/solver/solver_settings.h"
#include "screen/shell/configuration.h"
#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

class WhyWindowBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The help file is copied into the work directory before start, so F8 has text to show.
        std::filesystem::copy_file(std::string(ZAVRIN_BUILD_HELP_DIR) + "/ZAVRIN.HLP", dir.path() + "/ZAVRIN.HLP");
        h.start();
        // block_solving is set after start, so any value that start-up gave it is overridden.
        // TearDown puts it back to 0 for the tests that follow.
        block_solving = 1;
    }
    void TearDown() override { block_solving = 0; }

    // Columns 30 to 78 of rows 3 to 23 (the window's text), trailing blanks
    // and empty rows at the end left out, one line each.
    std::string window() const {
        std::vector<std::string> rows;
        for (int r = 3; r <= 23; ++r) {
            std::string line = h.line(r);
            std::string s;
            int column = 0;
            // Counts screen columns by glyph, not by byte: a lead byte below 0x80 takes 1 byte,
            // below 0xE0 takes 2, below 0xF0 takes 3, and anything else takes 4. A box-drawing
            // glyph such as "═" (lead 0xE2) therefore counts as one column.
            for (std::size_t i = 0; i < line.size(); ++column) {
                unsigned char c = static_cast<unsigned char>(line[i]);
                std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                if (column >= 30 && column <= 78) s += line.substr(i, n);
                i += n;
            }
            while (!s.empty() && s.back() == ' ') s.pop_back();
            rows.push_back(s);
        }
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        std::string out;
        for (const auto& r : rows) out += r + "\n";
        return out;
    }
    void rules(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            // Each rule is typed and followed by a down key, so the next rule lands on the next
            // row.
            h.text(text.c_str());
            h.keys({KEY_DOWN});
        }
    }

    ScopedWorkDir dir;
    AppHarness h;
};

TEST_F(WhyWindowBlocksTest, OverDeterminedRulesAreNamedBeforeAnyIteration) {
    // Three rules for the two unknowns x and y. The solve leaves "F9" on the status line, and the
    // window names all three rules.
    rules({"x + y = 3", "x - y = 1", "x*y = 2"});
    h.keys({KEY_F9});
    EXPECT_EQ(h.line(0).substr(78, 2), "F9");
    h.keys({KEY_F8});
    EXPECT_EQ(window(),
              "The model is ill-posed: nothing was iterated.\n"
              "Rules 1, 2 and 3 determine x and y three times:\n"
              "  one of them is redundant or contradicts the\n"
              "  others.\n");
}

TEST_F(WhyWindowBlocksTest, ALoopSolvedWithoutGuessesSaysItWentByBlocks) {
    // A circle and a line solved together as one block: the mark becomes "OK" and the summary
    // opens the window.
    rules({"x^2 + y^2 = 25", "x - y = 1"});
    h.keys({KEY_F9});
    EXPECT_EQ(h.line(0).substr(78, 2), "OK");
    h.keys({KEY_F8});
    std::string w = window();
    EXPECT_EQ(w.find("Solved: 0 rules directly, 2 rules by blocks (1\n  block, the largest of 2 rules; 1 iterated).\n"), 0u)
        << w;
    EXPECT_NE(w.find("Block 1: rules 1 and 2 for"), std::string::npos) << w;
}

TEST_F(WhyWindowBlocksTest, TheCommandLinesBlocksOutweighsTheFilesD) {
    // With blocks_from_command_line set, the file's "D: N" leaves block_solving at 1. Without it,
    // the same file turns block_solving off. read_configuration returns 1 in both cases.
    dir.write("ZAVRIN.CFG", {"D: N"});
    blocks_from_command_line = true;
    EXPECT_EQ(read_configuration(), 1);
    EXPECT_EQ(block_solving, 1);
    blocks_from_command_line = false;
    EXPECT_EQ(read_configuration(), 1);
    EXPECT_EQ(block_solving, 0);
}

}  // namespace
