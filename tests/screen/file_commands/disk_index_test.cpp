// The disk index driven through the whole program: the listing, choosing
// files by number or with Enter, walking into subdirectories and back, and
// the refusals of the Selection column.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <string>

#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string repeat(const char* glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

bool exists(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0;
}

// A file's modification time, in local time.
void set_time(const char* name, int year, int month, int day, int hour, int minute) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_isdst = -1;
    utimbuf times{};
    times.actime = times.modtime = std::mktime(&when);
    ASSERT_EQ(utime(name, &times), 0);
}

// A.QV and B.QV (each with one rule), a text file, a hidden file and the
// subdirectory SUB holding C.QV.
void make_directory(const ScopedWorkDir& dir) {
    dir.write("A.QV", {"QV!2", "=r", "#1", ":r", "a = 1"});
    dir.write("B.QV", {"QV!2", "=r", "#1", ":r", "b = 2"});
    dir.write("NOTES.TXT", {"not a model"});
    dir.write(".HIDDEN.QV", {"QV!2"});
    ASSERT_EQ(mkdir("SUB", 0755), 0);
    dir.write("SUB/C.QV", {"QV!2", "=r", "#1", ":r", "c = 3"});
    set_time("A.QV", 1986, 3, 5, 9, 7);
    set_time("B.QV", 2024, 11, 30, 23, 59);
}

// The listing's row for an entry: selection, name, date and size columns.
std::string entry_line(const char* selection, const char* name, const char* date, const char* size) {
    std::string line = selection;
    line.resize(2, ' ');
    line += name;
    line.resize(55, ' ');
    line += date;
    line.resize(71, ' ');
    line += size;
    return trimmed(line);
}

TEST(DiskIndex, ListsFilesThenDirectories) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER});  // an empty name lists the model files
    EXPECT_EQ(h.line(1), "Press ◄─┘ to confirm, 1 - 9 to select, 0 to cancel selection                    ");
    EXPECT_EQ(h.line(2), repeat("═", 20) + " STORAGE: Load " + repeat("═", 45));
    EXPECT_EQ(h.line(3), "S Filename" + repeat("─", 44) + " Date/Time" + repeat("─", 6) + " Size" + repeat("─", 4) + " ");
    EXPECT_EQ(trimmed(h.line(4)), entry_line("", "A.QV", " 3-05-86 09:07", "25"));
    EXPECT_EQ(trimmed(h.line(5)), entry_line("", "B.QV", "11-30-24 23:59", "25"));
    EXPECT_EQ(trimmed(h.line(6)).substr(0, 6), "D SUB/");
    EXPECT_EQ(trimmed(h.line(6)).size(), 69u);  // a date, and no size for a directory
    EXPECT_EQ(trimmed(h.line(7)), "");
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 15), "(1s) Selection:");
    EXPECT_EQ(h.line(12), std::string(80, ' '));  // one full-height window
    h.keys({KEY_F2});  // nothing chosen: the command ends with a beep
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(h.line(2), repeat("═", 20) + " VARIABLE SHEET " + repeat("═", 44));
    EXPECT_EQ(h.line(13), repeat("═", 20) + " RULE SHEET " + repeat("═", 48));
}

// Down on the last entry of a short listing beeps and leaves the cursor
// there: Enter then still takes that entry.
TEST(DiskIndex, DownOnTheLastEntryBeepsAndStays) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER, KEY_DOWN});  // on B.QV, the last of two entries
    ASSERT_EQ(trimmed(h.line(0)).substr(0, 15), "(2s) Selection:");
    h.keys({KEY_DOWN});
    ASSERT_EQ(trimmed(h.line(0)).substr(0, 15), "(3s) Selection:");  // the directory SUB comes last
    const std::string listing = h.line(4) + h.line(5) + h.line(6) + h.line(7) + h.attrs(6) + h.attrs(7);
    h.keys({KEY_DOWN});
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 15), "(3s) Selection:");
    EXPECT_EQ(h.line(4) + h.line(5) + h.line(6) + h.line(7) + h.attrs(6) + h.attrs(7), listing);
    h.keys({KEY_UP, KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* b = 2");
}

TEST(DiskIndex, NumberedFilesLoadInSlotOrder) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3});
    h.text("*");
    h.keys({KEY_ENTER, '2', KEY_DOWN, '1'});
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 6), "2 A.QV");
    EXPECT_EQ(trimmed(h.line(5)).substr(0, 6), "1 B.QV");
    h.keys({KEY_UP, KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* b = 2");
    EXPECT_EQ(trimmed(h.line(16)), "* a = 1");
    EXPECT_EQ(h.beeps(), 0);
    // The first chosen name became the last file name.
    h.keys({KEY_F3});
    EXPECT_EQ(trimmed(h.line(1)), "Load; filename: B.QV");
}

TEST(DiskIndex, SelectionRefusals) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER, '1', KEY_DOWN, '1'});
    EXPECT_EQ(trimmed(h.line(1)), "Duplicate selection number");
    h.keys({'x'});  // dismisses the error, then is refused itself
    EXPECT_EQ(trimmed(h.line(1)), "Press ◄─┘ to confirm, 1 - 9 to select, 0 to cancel selection");
    h.keys({KEY_DOWN, '3'});
    EXPECT_EQ(trimmed(h.line(1)), "Field reserved for output");  // a directory
    h.keys({KEY_UP, KEY_UP, '0', KEY_DOWN, '1'});  // "0" frees number 1 for B.QV
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 6), "  A.QV");
    EXPECT_EQ(trimmed(h.line(5)).substr(0, 6), "1 B.QV");
    h.keys({'4'});  // a new number moves the entry's selection
    EXPECT_EQ(trimmed(h.line(5)).substr(0, 6), "4 B.QV");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* b = 2");
    EXPECT_EQ(trimmed(h.line(16)), "");
}

TEST(DiskIndex, EnterChoosesTheFileUnderTheCursor) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* b = 2");
    // On a directory with nothing chosen, Enter chooses nothing.
    h.keys({KEY_F3});
    h.text("*");
    h.keys({KEY_ENTER, KEY_END, KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(1)), "No files selected");
    EXPECT_EQ(trimmed(h.line(16)), "");
}

TEST(DiskIndex, IntoASubdirectoryAndBack) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER, '>'});  // on a file: beep
    EXPECT_EQ(h.beeps(), 1);
    h.keys({'<'});  // at the top level: beep
    EXPECT_EQ(h.beeps(), 2);
    h.keys({'1', KEY_END, '>'});
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 10), "  SUB/C.QV");
    EXPECT_EQ(trimmed(h.line(5)), "");
    h.keys({'2', '<'});
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 6), "1 A.QV");
    h.keys({'>'});
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 10), "2 SUB/C.QV");  // the number is kept
    h.keys({KEY_ENTER});  // ends the whole index from the deeper level
    EXPECT_EQ(trimmed(h.line(15)), "* a = 1");
    EXPECT_EQ(trimmed(h.line(16)), "* c = 3");
}

TEST(DiskIndex, AtMostTenLevels) {
    ScopedWorkDir dir;
    std::string path = "D";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    for (int i = 0; i < 10; ++i) {
        path += "/D";
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER});
    for (int level = 1; level < 10; ++level) h.keys({'>'});
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 20), "D D/D/D/D/D/D/D/D/D/");
    h.keys({'>'});
    EXPECT_EQ(trimmed(h.line(1)), "Disk Index: too many directory levels");
    h.keys({KEY_F2});
}

TEST(DiskIndex, NothingMatches) {
    ScopedWorkDir dir;
    AppHarness h;
    h.start();
    h.keys({KEY_F3});
    h.text("NOSUCH*");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(1)), "No files found with matching filenames");
    EXPECT_EQ(h.line(2), repeat("═", 20) + " VARIABLE SHEET " + repeat("═", 44));
}

TEST(DiskIndex, SaveTakesTheFileUnderTheCursor) {
    ScopedWorkDir dir;
    make_directory(dir);
    AppHarness h;
    h.start();
    h.keys({'a', ' ', '=', ' ', '5', KEY_ENTER});  // a rule to save
    h.keys({KEY_F4, KEY_ENTER});
    EXPECT_EQ(h.line(2), repeat("═", 20) + " STORAGE: Save " + repeat("═", 45));
    EXPECT_EQ(trimmed(h.line(1)), "Press ◄─┘ to save file, F2 to cancel command");
    h.keys({'1'});
    EXPECT_EQ(trimmed(h.line(1)), "Press ◄─┘ to save file, F2 to cancel command");
    EXPECT_EQ(h.attrs(1), "47x80");  // shown as an error
    h.keys({KEY_DOWN, KEY_ENTER});
    EXPECT_NE(h.screen().find("Overwrite filename: B.QV ?"), std::string::npos);
    h.keys({'Y'});
    std::ifstream in("B.QV", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("a = 5"), std::string::npos);
}

TEST(DiskIndex, DeleteListsEveryExtensionAndAsksForEach) {
    ScopedWorkDir dir;
    dir.write("MODEL.QV", {"QV!2"});
    dir.write("MODEL.BAK", {"QV!2"});
    dir.write("OTHER.QV", {"QV!2"});
    AppHarness h;
    h.start();
    h.keys({'/', 'S', 'D'});
    h.text("MODEL");
    h.keys({KEY_ENTER});
    EXPECT_EQ(h.line(2), repeat("═", 20) + " STORAGE: Delete " + repeat("═", 43));
    EXPECT_EQ(trimmed(h.line(4)).substr(0, 11), "  MODEL.BAK");
    EXPECT_EQ(trimmed(h.line(5)).substr(0, 10), "  MODEL.QV");
    EXPECT_EQ(trimmed(h.line(6)), "");
    h.keys({'2', KEY_DOWN, '1', KEY_ENTER});
    EXPECT_NE(h.screen().find("Delete filename: MODEL.QV ?"), std::string::npos);
    h.keys({'Y'});
    EXPECT_NE(h.screen().find("Delete filename: MODEL.BAK ?"), std::string::npos);
    h.keys({'N'});
    EXPECT_FALSE(exists("MODEL.QV"));
    EXPECT_TRUE(exists("MODEL.BAK"));
    EXPECT_TRUE(exists("OTHER.QV"));
}

TEST(DiskIndex, ThirtyTwoEntriesAtMost) {
    ScopedWorkDir dir;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%02d.QV", i);
        dir.write(name, {"QV!2"});
    }
    AppHarness h;
    h.start();
    h.keys({KEY_F3, KEY_ENTER, KEY_END});
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 16), "(32s) Selection:");
    h.keys({KEY_DOWN});  // beeps on the last entry
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 16), "(32s) Selection:");
    h.keys({KEY_HOME, KEY_PGDN});
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 16), "(19s) Selection:");
    h.keys({KEY_PGDN});
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 16), "(32s) Selection:");
    h.keys({KEY_F2});
}

}  // namespace
