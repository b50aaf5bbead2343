// A running program for the screen tests of the row, block and reset
// commands, with helpers that read rows of the sheets back from the screen.
//
// At start the variable sheet is in the upper window (rows on screen lines 4
// to 12) and the rule sheet in the lower one (rows on lines 15 to 23), and
// the rule sheet is current with its cursor on the Rule column of row 1. F6
// gives the current sheet the whole area: rows on lines 4 to 23.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal/keyboard.h"
#include "support/app_harness.h"

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override { h.start(); }

    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string row_text(int screen_row) const { return trimmed(h.line(screen_row)); }
    std::string message() const { return row_text(1); }
    std::string status_flag() const { return h.line(0).substr(78, 2); }
    // The first screen row (from `from`) whose text contains the needle, or -1.
    int find_row(const std::string& needle, int from = 0) const {
        for (int r = from; r < 25; ++r)
            if (h.line(r).find(needle) != std::string::npos) return r;
        return -1;
    }

    // Types each text into the current field and moves down a row.
    void type_rows(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            h.text(text.c_str());
            h.keys({KEY_DOWN});
        }
    }
    // The rule sheet alone in one window, with the rules "a1 = 1" to
    // "a<count> = <count>" in rows 1 to count and the cursor back on row 1.
    void rule_sheet_with(int count) {
        h.keys({KEY_F6});
        std::vector<std::string> rules;
        for (int i = 1; i <= count; ++i) rules.push_back("a" + std::to_string(i) + " = " + std::to_string(i));
        type_rows(rules);
        h.keys({KEY_HOME});
    }
    // The rule text in row `index` (from 0) of a one-window rule sheet.
    std::string rule_at(int index) const { return trimmed(h.line(4 + index).substr(2)); }
    // The rule texts of rows 0..count-1 of a one-window rule sheet, joined by "|".
    std::string rules(int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += (i ? "|" : "") + rule_at(i);
        return s;
    }

    AppHarness h;
};
