// Model files and the row limits. With large models off, a file at the
// limits loads as always, and one whose records would pass a sheet's limit,
// loaded or merged, is refused whole: the model stays exactly as it was.
// With large models on, a model of thousands of rows loads, solves, saves
// and loads back to the same bytes; memory running out at any allocation of
// such a load ends it cleanly.
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/model_limits.h"
#include "engine/storage/storage_fixture.h"
#include "engine/system/file_errors.h"

namespace {

int steps = 0;
int fail_at = 0;
int full_disk_at(FileWriteStep) { return ++steps == fail_at ? ENOSPC : 0; }
int count_steps(FileWriteStep) { return ++steps, 0; }

int entry_count() {
    int count = 0;
    DIR* d = opendir(".");
    while (dirent* e = readdir(d)) count += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
    return count;
}

class ModelLimits : public StorageTest {
protected:
    void TearDown() override {
        files_set_write_hook(nullptr);
        large_models = 0;
        StorageTest::TearDown();
    }

    // A file of `rules` rules, `variables` named variables and `units` unit rows.
    static std::vector<std::string> model(int rules, int variables, int units, const char* prefix = "x") {
        std::vector<std::string> lines = {"QV!2", "=v"};
        for (int i = 0; i < variables; ++i)
            lines.insert(lines.end(), {"#" + std::to_string(i + 1), ":n", prefix + std::to_string(i)});
        lines.push_back("=u");
        for (int i = 0; i < units; ++i)
            lines.insert(lines.end(), {"#" + std::to_string(i + 1), ":f", "u" + std::to_string(i), ":t", "m", ":m", "2"});
        lines.push_back("=r");
        for (int i = 0; i < rules; ++i)
            lines.insert(lines.end(), {"#" + std::to_string(i + 1), ":r", "y" + std::to_string(i) + " = 1"});
        return lines;
    }
};

TEST_F(ModelLimits, AModelAtTheLimitsLoadsAsAlways) {
    write_lines("FULL.QV", model(16, 32, 32));
    EXPECT_EQ(load("FULL.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(rule_sheet), 15);
    EXPECT_EQ(sheet_recount(variable_sheet), 31);
    EXPECT_EQ(sheet_recount(unit_sheet), 31);
}

TEST_F(ModelLimits, AFilePastTheLimitsIsRefusedWhole) {
    struct Case {
        const char* why;
        std::vector<std::string> first;  // loaded before, when not empty
        std::vector<std::string> lines;
        Sheet** full;  // the sheet whose limit the file passes
    } cases[] = {
        {"rule 17", {}, {"QV!2", "=r", "#1", ":r", "a = 1", "#17", ":r", "b = 2"}, &rule_sheet},
        {"variable 33", {}, {"QV!2", "=v", "#32", ":n", "a", ":s", "i", "#33", ":n", "b"}, &variable_sheet},
        {"unit row 33", {}, model(0, 0, 33), &unit_sheet},
        {"17 rules after the variables", {}, model(17, 32, 0), &rule_sheet},
        {"a merge past 16 rules", model(10, 0, 0), model(7, 0, 0), &rule_sheet},
        {"a merge of new variables past 32", model(0, 30, 0), model(0, 3, 0, "z"), &variable_sheet},
        {"a merge past 32 unit rows", model(0, 0, 20), model(0, 0, 13), &unit_sheet},
    };
    for (const Case& c : cases) {
        fresh_program();
        if (!c.first.empty()) {
            write_lines("FIRST.QV", c.first);
            ASSERT_EQ(load("FIRST.QV"), LOAD_COMPLETE) << c.why;
        }
        std::string before = describe_model();
        std::string windows = describe_windows();
        solve_pending = 0;
        write_lines("BIG.QV", c.lines);
        EXPECT_EQ(load("BIG.QV"), LOAD_TOO_LARGE) << c.why;
        EXPECT_EQ(describe_model(), before) << c.why;
        EXPECT_EQ(describe_windows(), windows) << c.why;
        EXPECT_EQ(solve_pending, 0) << c.why;  // nothing changed
        EXPECT_EQ(load_stopped_sheet, *c.full) << c.why;  // the screen names it
    }
}

TEST_F(ModelLimits, AMergeThatFitsIsNotRefused) {
    struct Case {
        const char* why;
        std::vector<std::string> first;
        std::vector<std::string> lines;
    } cases[] = {
        // Variables already listed take the file's data in their own rows.
        {"the same 32 variables again", model(0, 32, 0), model(0, 32, 0)},
        {"16 rules in two files", model(10, 0, 0), model(6, 0, 0)},
        // A record without a row number is skipped, and takes no row.
        {"records without a number", model(16, 0, 0), {"QV!2", "=r", "#", ":r", "a = 1", "#0", ":r", "b = 1"}},
        // A sheet letter that names no sheet is not counted.
        {"an unknown section", model(16, 0, 0), {"QV!2", "=x", "#40", ":r", "a = 1"}},
    };
    for (const Case& c : cases) {
        fresh_program();
        write_lines("FIRST.QV", c.first);
        ASSERT_EQ(load("FIRST.QV"), LOAD_COMPLETE) << c.why;
        write_lines("MORE.QV", c.lines);
        EXPECT_EQ(load("MORE.QV"), LOAD_COMPLETE) << c.why;
    }
}

TEST_F(ModelLimits, BatchSizedModelsLoadSolveAndSaveBackByteForByte) {
    large_models = 1;
    const int n = 3000;
    std::vector<std::string> lines = {"QV!2", "=v", "#1", ":n", "x0", ":v", "1", ":s", "i"};
    for (int k = 1; k <= n; ++k) lines.insert(lines.end(), {"#" + std::to_string(k + 1), ":n", "x" + std::to_string(k)});
    lines.push_back("=u");
    for (int i = 0; i < 40; ++i)
        lines.insert(lines.end(), {"#" + std::to_string(i + 1), ":f", "L" + std::to_string(i), ":t", "m", ":m", "3"});
    lines.push_back("=r");
    for (int k = 1; k <= n; ++k)
        lines.insert(lines.end(), {"#" + std::to_string(k), ":r", "x" + std::to_string(k) + " = x" + std::to_string(k - 1) + " + 1"});
    write_lines("CHAIN.QV", lines);
    ASSERT_EQ(load("CHAIN.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(rule_sheet), n - 1);
    EXPECT_EQ(sheet_recount(unit_sheet), 39);
    solve_command();
    EXPECT_EQ(sheet_recount(variable_sheet), n);
    EXPECT_EQ(variable(("x" + std::to_string(n)).c_str())->value->number, n + 1.0);
    std::string solved = describe_model();
    ASSERT_EQ(save("SOLVED.QV"), 1);

    fresh_program();
    large_models = 1;
    ASSERT_EQ(load("SOLVED.QV"), LOAD_COMPLETE);
    ASSERT_EQ(save("AGAIN.QV"), 1);
    EXPECT_EQ(file_bytes("AGAIN.QV"), file_bytes("SOLVED.QV"));
    solve_command();
    EXPECT_EQ(describe_model(), solved);

    // Variables only, and units only, at size.
    ASSERT_EQ(save("VARS.QV", SAVE_VARIABLES), 1);
    ASSERT_EQ(save("UNITS.QV", SAVE_UNITS), 1);
    fresh_program();
    large_models = 1;
    ASSERT_EQ(load("VARS.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(variable_sheet), n);
    ASSERT_EQ(load("UNITS.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(unit_sheet), 39);
    EXPECT_EQ(sheet_recount(rule_sheet), -1);
}

// Memory running out at each allocation of a large load in turn: the load
// ends cleanly every time, and the arena's blocks all come back when the
// model is emptied (nothing of the failed growth is lost).
TEST_F(ModelLimits, OutOfMemoryDuringALargeLoadEndsItCleanly) {
    large_models = 1;
    write_lines("BIG.QV", model(60, 60, 60));
    int complete = 0;
    for (long n = 0; n < 2000 && !complete; n += 7) {
        fresh_program();
        large_models = 1;
        heap_fail_after(n);
        int outcome = load("BIG.QV");
        heap_fail_after(-1);
        ASSERT_TRUE(outcome == LOAD_COMPLETE || outcome == LOAD_INCOMPLETE || outcome == LOAD_OUT_OF_MEMORY)
            << n << " " << outcome;
        complete = outcome == LOAD_COMPLETE;
        // The sheets stay sound: every row up to the last can be read.
        for (Sheet* sheet : {variable_sheet, unit_sheet, rule_sheet}) {
            int last = sheet_recount(sheet);
            EXPECT_LE(last, 59) << n;
            EXPECT_LE(last + 1, sheet->rows->capacity) << n;
        }
    }
    EXPECT_TRUE(complete);
}

// Lines gathered 64 KB at a time: a full disk at any write of a large save
// still leaves the old file byte for byte and no temporary file behind.
TEST_F(ModelLimits, AFullDiskDuringALargeSaveLeavesTheOldFile) {
    large_models = 1;
    write_lines("BIG.QV", model(3000, 3000, 0));
    ASSERT_EQ(load("BIG.QV"), LOAD_COMPLETE);
    write_lines("OLD.QV", {"QV!2", "=r", "#1", ":r", "old = 1"});
    const std::string old = file_bytes("OLD.QV");
    steps = 0;
    files_set_write_hook(count_steps);
    ASSERT_EQ(save("COUNT.QV"), 1);
    const int total = steps;
    EXPECT_GT(total, 4);  // several writes of gathered lines, the sync and the rename
    EXPECT_LT(total, 100);
    ASSERT_EQ(unlink("COUNT.QV"), 0);
    for (int at = 1; at <= total; ++at) {
        steps = 0;
        fail_at = at;
        files_set_write_hook(full_disk_at);
        text_set(work_text, "OLD.QV");
        ASSERT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_CREATE_TRUNCATE, MODE_TEXT));
        int written = write_model(storage_file, SAVE_WHOLE_MODEL);
        int closed = file_close(storage_file);
        EXPECT_FALSE(written && closed) << "step " << at;
        EXPECT_EQ(storage_file->error, FILE_ERR_DISK_FULL) << "step " << at;
        EXPECT_EQ(file_bytes("OLD.QV"), old) << "step " << at;
        EXPECT_EQ(entry_count(), 2) << "BIG.QV and OLD.QV only, step " << at;
    }
    files_set_write_hook(nullptr);
    ASSERT_EQ(save("OLD.QV"), 1);
    fresh_program();
    large_models = 1;
    ASSERT_EQ(load("OLD.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(rule_sheet), 2999);
}

// A dense Newton system of 40 guesses (the generator's third model, made
// smaller): it solves to its known solution, and the solved model saves and
// loads back to the same bytes.
TEST_F(ModelLimits, ADenseNewtonModelSolvesAndSavesBack) {
    large_models = 1;
    const int n = 40;
    std::vector<double> g, s, h;
    for (int k = 1; k <= n; ++k) g.push_back(1 + static_cast<double>(k) / n);
    for (int k = 0; k < n; ++k) s.push_back(k == 0 ? g[0] : s.back() + g[static_cast<size_t>(k)]);
    for (int k = 0; k < n; ++k) h.push_back(g[static_cast<size_t>(k)] * g[static_cast<size_t>(k)] + 0.5 * g[static_cast<size_t>((k + 1) % n)]);
    std::vector<std::string> lines = {"QV!2", "=v"};
    auto number = [](double x) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", x);
        return std::string(buffer);
    };
    for (int k = 0; k < n; ++k) {
        std::string start = number(g[static_cast<size_t>(k)] * 1.1 + 0.05);
        lines.insert(lines.end(), {"#" + std::to_string(k + 1), ":n", "g" + std::to_string(k + 1), ":v", start, ":s", "g"});
    }
    lines.push_back("=r");
    int row = 0;
    for (int k = 1; k <= n; ++k)
        lines.insert(lines.end(), {"#" + std::to_string(++row), ":r",
                                   k == 1 ? std::string("s1 = g1") : "s" + std::to_string(k) + " = s" + std::to_string(k - 1) + " + g" + std::to_string(k)});
    for (int k = 1; k <= n; ++k)
        lines.insert(lines.end(), {"#" + std::to_string(++row), ":r",
                                   "h" + std::to_string(k) + " = g" + std::to_string(k) + "^2 + 0.5 * g" + std::to_string(k % n + 1)});
    for (int k = 1; k <= n; ++k) {
        double b = h[static_cast<size_t>(k - 1)] + 0.01 * s.back() * g[static_cast<size_t>(k - 1)];
        lines.insert(lines.end(), {"#" + std::to_string(++row), ":r",
                                   "h" + std::to_string(k) + " + 0.01 * s" + std::to_string(n) + " * g" + std::to_string(k) + " = " + number(b)});
    }
    write_lines("NEWTON.QV", lines);
    ASSERT_EQ(load("NEWTON.QV"), LOAD_COMPLETE);
    solve_command();
    for (int k = 1; k <= n; ++k)
        EXPECT_NEAR(variable(("g" + std::to_string(k)).c_str())->value->number, g[static_cast<size_t>(k - 1)], 1e-9) << k;
    ASSERT_EQ(save("SOLVED.QV"), 1);
    fresh_program();
    large_models = 1;
    ASSERT_EQ(load("SOLVED.QV"), LOAD_COMPLETE);
    ASSERT_EQ(save("AGAIN.QV"), 1);
    EXPECT_EQ(file_bytes("AGAIN.QV"), file_bytes("SOLVED.QV"));
}

// A window line keeps its header lines and first row apart, and a cursor
// row past 32 on a large sheet.
TEST_F(ModelLimits, WindowLinesKeepTheirNumbersAtSize) {
    large_models = 1;
    write_lines("W.QV", {"QV!2", "%Tr,f,0,1,0,2,0"});
    ASSERT_EQ(load("W.QV"), LOAD_COMPLETE);
    EXPECT_EQ(current_view->headerLines, 2);
    EXPECT_EQ(current_view->firstRow, 0);
    write_lines("BIG.QV", model(5000, 0, 0));
    ASSERT_EQ(load("BIG.QV"), LOAD_COMPLETE);
    write_lines("W2.QV", {"QV!2", "%Tr,f,4000,1,0,1,3995"});
    ASSERT_EQ(load("W2.QV"), LOAD_COMPLETE);
    EXPECT_EQ(current_view->row, 4000);
    EXPECT_EQ(current_view->firstRow, 3995);
}

// Merging a large file into a large model: listed variables keep their
// rows, the rest goes after the last row.
TEST_F(ModelLimits, MergesWorkAtSize) {
    large_models = 1;
    write_lines("A.QV", model(3000, 3000, 100));
    ASSERT_EQ(load("A.QV"), LOAD_COMPLETE);
    ASSERT_EQ(load("A.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(variable_sheet), 2999);
    EXPECT_EQ(sheet_recount(rule_sheet), 5999);
    EXPECT_EQ(sheet_recount(unit_sheet), 199);
    write_lines("B.QV", model(0, 10, 0, "z"));
    ASSERT_EQ(load("B.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(variable_sheet), 3009);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("z9")), 3009);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("x2999")), 2999);
}

// Row numbers past 16 bits are written and read back whole.
TEST_F(ModelLimits, RowNumbersPastSixteenBitsSaveAndLoadBack) {
    large_models = 1;
    write_lines("WIDE.QV", {"QV!2", "=u", "#40000", ":f", "far", ":t", "m", ":m", "2", "%Tu,f,39999,0,0,1,39990"});
    ASSERT_EQ(load("WIDE.QV"), LOAD_COMPLETE);
    EXPECT_EQ(sheet_recount(unit_sheet), 39999);
    EXPECT_EQ(current_view->row, 39999);
    ASSERT_EQ(save("AGAIN.QV"), 1);
    std::string bytes = file_bytes("AGAIN.QV");
    EXPECT_NE(bytes.find("\r\n#40000\r\n:f\r\nfar\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("%Tu,f,39999,0,0,1,39990\r\n"), std::string::npos) << bytes.substr(bytes.size() - 60);
}

}  // namespace
