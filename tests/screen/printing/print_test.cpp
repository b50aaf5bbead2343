// Printing: the pages that reach the printer, byte for byte. Without a
// spooler the job lands in LPT1.PRN in the working directory, which each
// test makes fresh. The page machinery is driven directly for listings
// longer than any sheet; the Print command is driven at the keyboard, on a
// UTF-8 locale, so its pages read back as UTF-8 with Unicode box lines.
#include <gtest/gtest.h>

#include <clocale>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/system/break_flag.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "engine/system/printer.h"
#include "screen/printing/print.h"
#include "screen/shell/message_line.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One printed page: the content lines (as they go out, blanks trimmed), a
// single blank for every empty line up to 58, an empty line, the footer, and
// empty lines to 66; every line ended by CR LF.
std::string page(const std::vector<std::string>& content, int number) {
    std::string out;
    for (const std::string& line : content) out += (line.empty() ? " " : line) + "\r\n";
    for (size_t i = content.size(); i < 58; ++i) out += " \r\n";
    out += " \r\n";
    out += std::string(36, ' ') + "Page " + std::to_string(number) + "\r\n";
    for (int i = 60; i < 66; ++i) out += " \r\n";
    return out;
}

class PrintPages : public ShellDirect {
protected:
    void SetUp() override {
        ShellDirect::SetUp();
        printer_set_command("zavrin-no-such-spooler");
        line = text_create(200);
        ASSERT_NE(line, nullptr);
    }
    void TearDown() override {
        printer_set_command(nullptr);
        break_after_polls(0);
        take_break();
        ShellDirect::TearDown();
    }
    // Prints the lines as one job; the file error code that ended it.
    int print_all(const std::vector<std::string>& lines) {
        EXPECT_EQ(print_open(), 1);
        int ok = 1;
        for (const std::string& s : lines) {
            text_set(line, s.c_str());
            if (!(ok = print_line(line))) break;
        }
        if (ok) print_fill_last_page();
        return print_close(0);
    }

    ScopedWorkDir dir;
    TextBuffer* line = nullptr;
};

TEST_F(PrintPages, ShortListingFillsOnePage) {
    EXPECT_EQ(print_all({"first", "", "   third   "}), 0);
    std::string printed = read_file("LPT1.PRN");
    EXPECT_EQ(printed, page({"first", "", "   third"}, 1));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 66);
    EXPECT_EQ(printed.find('\f'), std::string::npos);  // no form feed
    EXPECT_EQ(printer_last_destination(), 2);
}

TEST_F(PrintPages, SixtyLinesMakeTwoPages) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 60; ++i) lines.push_back("line " + std::to_string(i));
    EXPECT_EQ(print_all(lines), 0);
    std::vector<std::string> first(lines.begin(), lines.begin() + 58);
    std::vector<std::string> second(lines.begin() + 58, lines.end());
    std::string printed = read_file("LPT1.PRN");
    EXPECT_EQ(printed, page(first, 1) + page(second, 2));
    // The footers stand on lines 60 and 126.
    std::vector<std::string> rows;
    std::istringstream in(printed);
    for (std::string r; std::getline(in, r);) rows.push_back(r);
    ASSERT_EQ(rows.size(), 132u);
    EXPECT_EQ(rows[59], "                                    Page 1\r");
    EXPECT_EQ(rows[125], "                                    Page 2\r");
}

TEST_F(PrintPages, ExactlyFiftyEightLinesMakeOnePage) {
    std::vector<std::string> lines(58, "x");
    EXPECT_EQ(print_all(lines), 0);
    EXPECT_EQ(read_file("LPT1.PRN"), page(lines, 1));
    EXPECT_EQ(print_page_number, 2);
    EXPECT_EQ(print_line_count, 0);
}

TEST_F(PrintPages, LinesAreCutAt80Characters) {
    std::string wide(79, 'a');
    wide += "bcdef";
    EXPECT_EQ(print_all({wide}), 0);
    EXPECT_EQ(read_file("LPT1.PRN"), page({std::string(79, 'a') + "b"}, 1));
}

TEST_F(PrintPages, NothingPrintedLeavesNoPage) {
    EXPECT_EQ(print_all({}), 0);
    EXPECT_EQ(read_file("LPT1.PRN"), "");
}

TEST_F(PrintPages, BreakStopsAfterTheCurrentLineAndKeepsWhatWasPrinted) {
    EXPECT_EQ(print_open(), 1);
    break_after_polls(3);  // during the third line
    int printed = 0;
    for (const char* s : {"one", "two", "three", "four"}) {
        text_set(line, s);
        if (!print_line(line)) break;
        ++printed;
    }
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(print_close(0), 0);
    EXPECT_EQ(read_file("LPT1.PRN"), "one\r\ntwo\r\n");  // delivered, never lost
}

TEST_F(PrintPages, PrintedLinesScrollPastOnTheScreen) {
    EXPECT_EQ(print_open(), 1);
    for (int i = 0; i < 26; ++i) {
        text_set(line, ("row " + std::to_string(i)).c_str());
        ASSERT_EQ(print_line(line), 1);
    }
    // Line 24 goes to screen row 0 again, line 25 to row 1, in attribute 07.
    EXPECT_EQ(screen_text_row(0), "row 24" + std::string(74, ' '));
    EXPECT_EQ(screen_text_row(1), "row 25" + std::string(74, ' '));
    EXPECT_EQ(screen_text_row(23), "row 23" + std::string(74, ' '));
    EXPECT_EQ(screen_attr_row(23), "07x80");
    EXPECT_EQ(print_close(0), 0);
}

// ---- The Print command at the keyboard ------------------------------------

const std::string DOUBLE_LINE = "\u2550";  // ═, code page 437 0xCD
const std::string SINGLE_LINE = "\u2500";  // ─, code page 437 0xC4

// True when the bytes are well-formed UTF-8 (lead and continuation bytes).
bool valid_utf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (extra > 3 || i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

std::string repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// The variable sheet's title and column header lines as printed.
const std::string VARIABLE_TITLE = repeat(DOUBLE_LINE, 20) + " VARIABLE SHEET " + repeat(DOUBLE_LINE, 44);
const std::string VARIABLE_HEADER = "St Input" + repeat(SINGLE_LINE, 4) + " Name" + repeat(SINGLE_LINE, 3) + " Output" +
                                    repeat(SINGLE_LINE, 3) + " Unit" + repeat(SINGLE_LINE, 5) + " Comment" +
                                    repeat(SINGLE_LINE, 31);

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        printer_set_command("zavrin-no-such-spooler");
        h.start();
        // y, x and z listed by the rule; y's input 2, x's input 1/3. The
        // variable sheet is then current with its cursor on y's Input.
        h.text("y = 3*x + z");
        h.keys({KEY_ENTER, ';'});
        h.text("2");
        h.keys({KEY_DOWN});
        h.text("1/3");
        h.keys({KEY_ENTER, KEY_UP});
    }
    void TearDown() override {
        printer_set_command(nullptr);
        break_after_polls(0);
        take_break();
        std::setlocale(LC_CTYPE, "C");
    }
    std::string row_text(int r) const {
        std::string s = h.line(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    ScopedWorkDir dir;
    AppHarness h;
};

TEST_F(PrintCommand, ThreeRowsOfTheVariableSheetMakeOnePage) {
    h.keys({'/', 'P'});
    EXPECT_EQ(row_text(1), "Move cursor to last line to be printed (1i)");
    EXPECT_EQ(help_prompt_context, 24);
    h.keys({KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(row_text(1), "Move cursor to last line to be printed (3i)");
    h.keys({KEY_ENTER});
    // Values print as the sheet shows them, not in full precision.
    EXPECT_EQ(read_file("LPT1.PRN"), page({VARIABLE_TITLE, VARIABLE_HEADER, "   2         y",
                                           "   .33333333 x", "             z"},
                                          1));
    // The screen is repainted: the sheets, the status line, and the message
    // line says where the pages went, until the next key.
    EXPECT_EQ(row_text(1), "Printed to " + dir.path() + "/LPT1.PRN");
    EXPECT_NE(h.line(2).find("VARIABLE SHEET"), std::string::npos);
    EXPECT_EQ(h.line(0).substr(0, 13), "(1i) Input: 2");
    EXPECT_NE(h.line(13).find("RULE SHEET"), std::string::npos);
    h.keys({KEY_DOWN});  // dismissed by a key, which is carried out
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(h.line(0).substr(0, 4), "(2i)");
}

TEST_F(PrintCommand, PagesReadBackAsUtf8WithBoxLines) {
    h.keys({'/', 'P', KEY_ENTER});
    std::string printed = read_file("LPT1.PRN");
    EXPECT_TRUE(valid_utf8(printed));
    EXPECT_EQ(printed.rfind(VARIABLE_TITLE + "\r\n" + VARIABLE_HEADER + "\r\n", 0), 0u);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 66);
    EXPECT_EQ(printed.find('\xCD'), std::string::npos);  // no code page 437 byte left
}

TEST_F(PrintCommand, ALongPathKeepsItsEndOnTheMessageLine) {
    std::string deep(60, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    h.keys({'/', 'P', KEY_ENTER});
    std::string full = dir.path() + "/" + deep + "/LPT1.PRN";
    ASSERT_GT(full.size(), 79u - 11u);
    std::string shown = row_text(1);
    EXPECT_EQ(shown.size(), 79u);
    EXPECT_EQ(shown, "Printed to ..." + full.substr(full.size() - (79 - 14)));
}

TEST_F(PrintCommand, OtherLocalesGetAsciiLookAlikes) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    h.keys({'/', 'P', KEY_ENTER});
    std::string printed = read_file("LPT1.PRN");
    EXPECT_EQ(printed.rfind(repeat("=", 20) + " VARIABLE SHEET " + repeat("=", 44) + "\r\nSt Input---- Name---", 0), 0u);
    EXPECT_TRUE(std::all_of(printed.begin(), printed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST_F(PrintCommand, RangeMarkedUpwardsAndAnEmptyRow) {
    h.keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, '/', 'P', KEY_UP, KEY_UP, KEY_ENTER});
    EXPECT_EQ(read_file("LPT1.PRN"),
              page({VARIABLE_TITLE, VARIABLE_HEADER, "   .33333333 x", "             z", ""}, 1));
}

TEST_F(PrintCommand, ASubsheetPrintsItsFormWithoutAHeader) {
    h.keys({'>', '/', 'P', KEY_END, KEY_ENTER});
    EXPECT_EQ(read_file("LPT1.PRN"),
              page({repeat(DOUBLE_LINE, 20) + " VARIABLE: y " + repeat(DOUBLE_LINE, 47), "Status:", "First Guess:",
                    "Input Value:                 2", "Output Value:", "Display Unit:", "Calculation Unit:",
                    "Comment:"},
                   1));
}

TEST_F(PrintCommand, EachCommandStartsAtPageOneAndAppendsItsJob) {
    h.keys({'/', 'P', KEY_ENTER});
    h.keys({'/', 'P', KEY_ENTER});
    std::string one = page({VARIABLE_TITLE, VARIABLE_HEADER, "   2         y"}, 1);
    EXPECT_EQ(read_file("LPT1.PRN"), one + one);
}

TEST_F(PrintCommand, CancelPrintsNothing) {
    int beeps = h.beeps();
    h.keys({'/', 'P', KEY_DOWN, KEY_CANCEL});
    EXPECT_EQ(h.beeps(), beeps + 1);
    EXPECT_NE(access("LPT1.PRN", F_OK), 0);
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(h.line(0).substr(0, 4), "(1i)");  // the user's own cursor kept its place
}

TEST_F(PrintCommand, APrinterThatCannotTakeTheJobSaysSo) {
    ASSERT_EQ(mkdir("LPT1.PRN", 0755), 0);  // neither a spooler nor a file to keep the pages
    h.keys({'/', 'P', KEY_ENTER});
    EXPECT_EQ(row_text(1), "No Such Device or Device Not Ready");
    EXPECT_EQ(h.attrs(1), "47x80");
    EXPECT_EQ(help_error_context, 608);
    EXPECT_NE(h.line(2).find("VARIABLE SHEET"), std::string::npos);  // repainted under the error
}

TEST_F(PrintCommand, BreakStopsPrintingWithoutAMessage) {
    h.keys({'/', 'P', KEY_DOWN, KEY_DOWN});
    break_after_polls(2);  // while the header line is printed
    h.keys({KEY_ENTER});
    EXPECT_EQ(read_file("LPT1.PRN"), VARIABLE_TITLE + "\r\n");
    EXPECT_EQ(row_text(1), "");  // no message, not even where the lines went
    EXPECT_EQ(break_flag, 0);
    EXPECT_NE(h.line(2).find("VARIABLE SHEET"), std::string::npos);
}

}  // namespace
