// The model file reader: round trips through the writer, merging into a
// model that has rows, the header check, the records it refuses, and the
// window lines.
#include <algorithm>
#include <cmath>

#include "engine/storage/storage_fixture.h"

namespace {

using ModelReader = StorageTest;

// A model that uses every field: units with a factor and an offset, a
// variable of each status with units, comments and first guesses, a
// symbolic value, an unnamed variable, a comment rule, a cancelled rule and
// a rule with a condition.
void build_full_model(StorageTest& t) {
    // Row 0 relates m and cm by a factor of 100; row 1 relates degC and degF by a factor of 1.8
    // and an offset of 32. The temp variable's first guess below is given in degF.
    ASSERT_EQ(t.enter('u', 0, 'f', "m"), 0);
    ASSERT_EQ(t.enter('u', 0, 't', "cm"), 0);
    ASSERT_EQ(t.enter('u', 0, 'm', "100"), 0);
    ASSERT_EQ(t.enter('u', 1, 'f', "degC"), 0);
    ASSERT_EQ(t.enter('u', 1, 't', "degF"), 0);
    ASSERT_EQ(t.enter('u', 1, 'm', "1.8"), 0);
    ASSERT_EQ(t.enter('u', 1, 'a', "32"), 0);
    ASSERT_EQ(t.enter('v', 0, 'n', "height"), 0);
    // The form fields u and d give height the unit m, shown in cm. So the 150 entered below is
    // read in cm, as the displayed unit.
    ASSERT_EQ(t.enter_form(0, 'u', "m"), 0);
    ASSERT_EQ(t.enter_form(0, 'd', "cm"), 0);
    ASSERT_EQ(t.enter('v', 0, 'i', "150"), 0);
    ASSERT_EQ(t.enter('v', 0, 'c', "measured at noon"), 0);
    ASSERT_EQ(t.enter('v', 1, 'n', "temp"), 0);
    ASSERT_EQ(t.enter('v', 1, 'u', "degC"), 0);
    ASSERT_EQ(t.enter_form(1, 'd', "degF"), 0);
    ASSERT_EQ(t.enter_form(1, 'f', "20"), 0);  // in degF: 20 degF is -6.67 degC
    // Status G makes temp a guess, so the file carries its first guess. A guess needs a name,
    // which row 1 has.
    ASSERT_EQ(t.enter('v', 1, 's', "G"), 0);
    ASSERT_EQ(t.enter('v', 2, 'n', "shade"), 0);
    // The leading apostrophe makes this a symbolic value rather than a number.
    ASSERT_EQ(t.enter('v', 2, 'i', "'dark"), 0);
    ASSERT_EQ(t.enter('v', 4, 'i', "2/3"), 0);  // unnamed, with a gap before it
    ASSERT_EQ(t.enter('r', 0, 'r', "area = height^2 * 0.5"), 0);
    // A leading double quote makes this a comment rule.
    ASSERT_EQ(t.enter('r', 1, 'r', "\"the model of a small garden"), 0);
    ASSERT_EQ(t.enter('r', 2, 'r', "IF temp > 0 THEN grows = 'yes"), 0);
    ASSERT_EQ(t.enter('r', 3, 'r', "cost = area * 12.75"), 0);
    // Status C cancels rule 3.
    ASSERT_EQ(t.enter('r', 3, 's', "C"), 0);
    solve_command();  // outputs and rule statuses
}

// The model is described after a solve, so the loaded copy is solved too before the two
// descriptions are compared. A second save of the loaded model must then match the first file byte
// for byte.
TEST_F(ModelReader, WholeModelRoundTrip) {
    build_full_model(*this);
    std::string before = describe_model();
    ASSERT_EQ(save("FULL.QV"), 1);
    fresh_program();
    EXPECT_EQ(load("FULL.QV"), LOAD_COMPLETE);
    EXPECT_EQ(load_warning, 0);
    EXPECT_EQ(solve_pending, 1);  // a loaded model waits to be solved
    solve_command();
    EXPECT_EQ(describe_model(), before);
    // Saving the loaded model again gives the same file.
    ASSERT_EQ(save("AGAIN.QV"), 1);
    EXPECT_EQ(file_bytes("AGAIN.QV"), file_bytes("FULL.QV"));
}

// Each value is entered as text and evaluated, so 1/3 and 2^0.5 become doubles. Those doubles, not
// the texts, are what the loaded values are compared with.
TEST_F(ModelReader, NumbersReadBackToTheDigitsWritten) {
    const char* values[] = {"1/3", "6.02214076E23", "-1.6E-19", "123456789012345678", "0", "-0.000125", "2^0.5"};
    int row = 0;
    for (const char* v : values) ASSERT_EQ(enter('v', row++, 'i', v), 0) << v;
    std::vector<double> numbers;
    for (int i = 0; i < row; ++i) numbers.push_back(static_cast<Variable*>(sheet_get_row(variable_sheet, i))->value->number);
    ASSERT_EQ(save("N.QV"), 1);
    fresh_program();
    ASSERT_EQ(load("N.QV"), LOAD_COMPLETE);
    for (int i = 0; i < row; ++i) {
        double read = static_cast<Variable*>(sheet_get_row(variable_sheet, i))->value->number;
        // The tolerance is relative, about 1e-15 of each number. So 0 must come back exactly, and
        // 1/3 within roughly 3.3e-16.
        EXPECT_NEAR(read, numbers[i], std::fabs(numbers[i]) * 1e-15) << values[i];
    }
}

// Only QV!1 or QV!2, optionally followed by blanks, counts as a header. A lower-case, indented,
// other-numbered or cut-off header is refused, and so is a file that starts straight with a
// section.
TEST_F(ModelReader, HeaderDecidesWhetherItIsAStorageFile) {
    struct Case {
        const char* header;
        int outcome;
    } cases[] = {
        {"QV!2", LOAD_COMPLETE},      {"QV!1", LOAD_COMPLETE},      {"QV!2   ", LOAD_COMPLETE},
        {"QV!3", LOAD_NOT_STORAGE},   {"QV!2x", LOAD_NOT_STORAGE},  {"qv!2", LOAD_NOT_STORAGE},
        {" QV!2", LOAD_NOT_STORAGE},  {"QV!", LOAD_NOT_STORAGE},    {"=r", LOAD_NOT_STORAGE},
    };
    for (const Case& c : cases) {
        fresh_program();
        write_lines("H.QV", {c.header, "=r", "#1", ":r", "a = 1"});
        EXPECT_EQ(load("H.QV"), c.outcome) << c.header;
        // sheet_recount gives the last row index, or -1 for an empty sheet. An accepted file
        // leaves its one rule in row 0; a refused one leaves no rule at all.
        EXPECT_EQ(sheet_recount(rule_sheet), c.outcome == LOAD_COMPLETE ? 0 : -1) << c.header;
        if (c.outcome == LOAD_NOT_STORAGE) {
            // A refused file must not mark the model as waiting to be solved.
            EXPECT_EQ(solve_pending, 0) << "model unchanged";
        }
    }
    fresh_program();
    // A file with no lines has no header and is refused too.
    write_lines("EMPTY.QV", {});
    EXPECT_EQ(load("EMPTY.QV"), LOAD_NOT_STORAGE);
}

// On the second load of the same file, each named variable merges into the row that already holds
// it. Rules, unit rows and the unnamed variable are added again after the existing rows.
TEST_F(ModelReader, LoadingTwiceMergesVariablesAndAppendsTheRest) {
    build_full_model(*this);
    ASSERT_EQ(save("FULL.QV"), 1);
    fresh_program();
    ASSERT_EQ(load("FULL.QV"), LOAD_COMPLETE);
    ASSERT_EQ(load("FULL.QV"), LOAD_COMPLETE);
    // Each named variable once, in its own row; the unnamed one comes again
    // after the last row.
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("height")), 0);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("temp")), 1);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("shade")), 2);
    int named = 0, unnamed = 0;
    // The loop runs up to and including the last row index and skips empty rows, since the sheet
    // may have gaps between filled rows.
    for (int i = 0; i <= sheet_recount(variable_sheet); ++i) {
        auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
        if (!v) continue;
        (v->name ? named : unnamed)++;
    }
    EXPECT_EQ(named, 6);  // height, temp, shade, and area, grows and cost from the rules
    EXPECT_EQ(unnamed, 2);
    // Two unit rows per load give a last index of 3, and four rule rows per load give 7. So row 4
    // holds the first rule of the second copy.
    EXPECT_EQ(sheet_recount(unit_sheet), 3);
    EXPECT_EQ(sheet_recount(rule_sheet), 7);
    EXPECT_EQ(std::string(text_chars(static_cast<RuleRow*>(sheet_get_row(rule_sheet, 4))->text)),
              "area = height^2 * 0.5");
}

TEST_F(ModelReader, MergeGivesAListedVariableTheFilesData) {
    // b in row 0 and a in row 1 exist before the load. The file's record for a must stay on row 1,
    // replace its value 1 with 5 and add the comment.
    ASSERT_EQ(enter('v', 0, 'n', "b"), 0);
    ASSERT_EQ(enter('v', 1, 'n', "a"), 0);
    ASSERT_EQ(enter('v', 1, 'i', "1"), 0);
    write_lines("M.QV", {"QV!2", "=v", "#1", ":n", "a", ":v", "5", ":s", "i", ":c", "from the file", "#2", ":n",
                         "z", ":s", "b", "#3", ":v", "9", ":s", "i"});
    ASSERT_EQ(load("M.QV"), LOAD_COMPLETE);
    Variable* a = variable("a");
    EXPECT_EQ(sheet_index_of(variable_sheet, a), 1);
    EXPECT_EQ(a->value->number, 5);
    EXPECT_EQ(std::string(text_chars(a->comment), a->comment->length), "from the file");
    // z was not in the table before, so the load adds it; it lands in row 2.
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("z")), 2);
    // A record without a name line still gets its value.
    auto* third = static_cast<Variable*>(sheet_get_row(variable_sheet, 3));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name, nullptr);
    EXPECT_EQ(third->value->number, 9);
    EXPECT_EQ(third->value->type, VALUE_INPUT);
}

TEST_F(ModelReader, RulesThatDoNotParseAreKeptAsUnparsed) {
    // The first rule has an open bracket and the third has no equals sign. The load still
    // completes, but it raises load_warning and keeps both rules as text.
    write_lines("P.QV", {"QV!2", "=r", "#1", ":r", "x = (y", "#2", ":r", "y = 2*x", "#3", ":r", "x + y"});
    EXPECT_EQ(load("P.QV"), LOAD_COMPLETE);
    EXPECT_EQ(load_warning, 1);
    auto* first = static_cast<RuleRow*>(sheet_get_row(rule_sheet, 0));
    EXPECT_EQ(first->status, RULE_UNPARSED);
    EXPECT_EQ(first->compiled, nullptr);
    EXPECT_EQ(std::string(text_chars(first->text), first->text->length), "x = (y");
    // The second rule parses, so it gets a real status rather than RULE_UNPARSED.
    EXPECT_EQ(static_cast<RuleRow*>(sheet_get_row(rule_sheet, 1))->status, RULE_UNSATISFIED);
    EXPECT_EQ(static_cast<RuleRow*>(sheet_get_row(rule_sheet, 2))->status, RULE_UNPARSED);
    // A loaded rule does not list its variables: the file's own section does.
    EXPECT_EQ(sheet_recount(variable_sheet), -1);
    // Column 0 of the rule sheet draws an unparsed rule's status as % Unparsed.
    EXPECT_EQ(drawn(&rule_sheet_class.columns[0], first), "% Unparsed");
}

// Each case must end LOAD_INCOMPLETE and name, in load_stopped_sheet, the sheet whose record
// stopped the load.
TEST_F(ModelReader, RecordsThatStopTheLoad) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        Sheet** sheet;
        int rows_kept;  // rows of that sheet that stay loaded
    } cases[] = {
        {"rule status X", {"QV!2", "=r", "#1", ":r", "a = 1", ":s", "X", "#2", ":r", "b = 1"}, &rule_sheet, 1},
        {"rule field q", {"QV!2", "=r", "#1", ":q", "a = 1", "#2", ":r", "b = 1"}, &rule_sheet, 1},
        {"unit field z", {"QV!2", "=u", "#1", ":f", "m", ":z", "1", "#2", ":f", "s"}, &unit_sheet, 1},
        {"status Q", {"QV!2", "=v", "#1", ":n", "a", ":s", "Q", "#2", ":n", "b"}, &variable_sheet, 1},
        {"guess unnamed", {"QV!2", "=v", "#1", ":v", "1", ":s", "g"}, &variable_sheet, 1},
        {"stray line", {"QV!2", "=u", "#1", ":f", "m", "=r", "stray", "#1", ":r", "a = 1"}, &rule_sheet, 0},
    };
    // In the first five cases the record holding the bad line stays and the record after it is
    // never read. In the stray-line case the load stops before any rule record, so the rule sheet
    // keeps none.
    for (const Case& c : cases) {
        fresh_program();
        write_lines("BAD.QV", c.lines);
        EXPECT_EQ(load("BAD.QV"), LOAD_INCOMPLETE) << c.why;
        EXPECT_EQ(load_stopped_sheet, *c.sheet) << c.why;
        int rows = 0;
        // Non-empty rows are counted one by one, because sheet_recount gives only the last row
        // index.
        for (int i = 0; i <= sheet_recount(*c.sheet); ++i) rows += sheet_get_row(*c.sheet, i) != nullptr;
        EXPECT_EQ(rows, c.rows_kept) << c.why;
    }
}

// Memory running out at each allocation of a load in turn: every load ends
// cleanly, one of them on a row object ("Out of memory").
TEST_F(ModelReader, OutOfMemoryAtEveryStep) {
    // n is the number of allocations allowed before the heap fails. It grows until a load
    // completes, so the failure moves through the load one allocation at a time, for at most 60
    // runs.
    std::vector<int> outcomes;
    for (int n = 0; n < 60; ++n) {
        fresh_program();
        write_lines("O.QV", {"QV!2", "=v", "#1", ":n", "a", ":c", "note", "=u", "#1", ":f", "m", "#2", ":f", "s",
                             "=r", "#1", ":r", "a = 2*b", "%Tu,f,1,0,0,1,0"});
        text_set(work_text, "O.QV");
        // The file is opened before the heap is limited and read with read_model directly. The
        // failures therefore fall on the reading alone, not on opening the file.
        ASSERT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_EXISTING, MODE_TEXT));
        heap_fail_after(n);
        int outcome = read_model(storage_file, nullptr);
        // The limit is lifted before closing and checking, so those steps allocate normally.
        heap_fail_after(-1);
        file_close(storage_file);
        outcomes.push_back(outcome);
        // Whatever the outcome, the loading flag must be cleared, and the current view must be
        // neither the spare view nor left without a sheet.
        EXPECT_EQ(model_loading, 0) << n;
        EXPECT_NE(current_view, spare_view) << n;
        EXPECT_NE(current_view->sheet, nullptr) << n;
        if (outcome == LOAD_COMPLETE) break;
    }
    ASSERT_EQ(outcomes.back(), LOAD_COMPLETE);
    // Some run must end LOAD_OUT_OF_MEMORY and some LOAD_INCOMPLETE, so the failures reach both
    // kinds of ending.
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), LOAD_OUT_OF_MEMORY), outcomes.end());
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), LOAD_INCOMPLETE), outcomes.end());
}

TEST_F(ModelReader, OddRecordsAreSkipped) {
    // All of these are skipped: text before the first section, a field line outside a record, the
    // unknown section =x, records #0 and #-3 with their fields, junk inside a record, and the
    // unknown variable field :w. By contrast, unknown rule and unit fields stop a load.
    write_lines("ODD.QV", {"QV!2", "some text before the first section", ":x", "=x", "#1", "=v", "#0", ":n", "lost",
                           "#-3", ":n", "lost2", "#2", "junk inside a record", ":n", "kept", ":w", "whatever", ":s",
                           "i", "=R", "#1", ":r", "kept = 1"});
    EXPECT_EQ(load("ODD.QV"), LOAD_COMPLETE);
    EXPECT_EQ(variable("lost"), nullptr);
    EXPECT_EQ(variable("lost2"), nullptr);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("kept")), 1);
    // The lone rule sits in row 0, so the last index is 0.
    EXPECT_EQ(sheet_recount(rule_sheet), 0);  // "=R" works as "=r"
}

TEST_F(ModelReader, ValueLinesThatDoNotEvaluateLeaveTheFieldAlone) {
    // Each value line here fails to evaluate or is refused, and the field keeps what it had. The
    // variable stays unknown with no first guess, the unit factor stays 1, and the load still
    // completes.
    write_lines("V.QV", {"QV!2", "=v", "#1", ":n", "a", ":v", "2*(", ":s", "b", ":f", "'sym", "=u", "#1", ":f", "m",
                         ":m", "abc", ":t", "1bad"});
    EXPECT_EQ(load("V.QV"), LOAD_COMPLETE);
    Variable* a = variable("a");
    EXPECT_EQ(a->value->type, VALUE_UNKNOWN);
    EXPECT_EQ(a->firstGuess, nullptr);
    auto* unit = static_cast<UnitRow*>(sheet_get_row(unit_sheet, 0));
    EXPECT_EQ(unit->multiplyBy, 1.0);
    EXPECT_EQ(name_of(unit->to), "1bad");  // a unit name may be any text
}

TEST_F(ModelReader, LongLinesAreCutAndLineFeedsAloneWork) {
    // The 250-character comment comes back cut to 202 characters. Every line ends in a bare line
    // feed, and the last line has no line end at all.
    std::string long_comment(250, 'c');
    {
        // Binary mode writes the line feeds as they are, with no carriage returns added.
        std::ofstream out("LF.QV", std::ios::binary);
        out << "QV!2\n=v\n#1\n:n\nlong\n:c\n" << long_comment << "\n:s\ni\n#2\n:n\nnext";  // no line end at the end
    }
    EXPECT_EQ(load("LF.QV"), LOAD_COMPLETE);
    Variable* v = variable("long");
    ASSERT_NE(v->comment, nullptr);
    EXPECT_EQ(v->comment->length, 202);
    EXPECT_EQ(v->value->type, VALUE_INPUT);
    EXPECT_EQ(sheet_index_of(variable_sheet, variable("next")), 1);
}

TEST_F(ModelReader, NameOfAVariableAlreadyInTheTableKeepsItsRules) {
    // y appears only in the rule, not in the file's variable section.
    write_lines("N.QV", {"QV!2", "=v", "#1", ":n", "x", ":v", "4", ":s", "i", "=r", "#1", ":r", "y = x * 2"});
    ASSERT_EQ(load("N.QV"), LOAD_COMPLETE);
    solve_command();
    auto* y = variable("y");
    ASSERT_NE(y, nullptr);
    // The solve still finds y = 4 * 2 = 8 from x's loaded input.
    EXPECT_EQ(y->value->number, 8);
    EXPECT_EQ(sheet_index_of(variable_sheet, y), -1);  // not listed by the file
}

TEST_F(ModelReader, FileWithoutWindowLinesKeepsTheWindows) {
    std::string before = describe_windows();
    // A file with no % window lines leaves the layout as it was before the load.
    write_lines("NW.QV", {"QV!2", "=r", "#1", ":r", "a = 1"});
    ASSERT_EQ(load("NW.QV"), LOAD_COMPLETE);
    EXPECT_EQ(describe_windows(), before);
}

TEST_F(ModelReader, WindowLinesRestoreTheLayout) {
    // Two windows are built. The other one shows the variable sheet at row 2, column 1, with a
    // subsheet opened over x and moved to row 4. The current one shows the unit sheet at column 2.
    ASSERT_EQ(enter('v', 2, 'n', "x"), 0);
    sheet_command('r');
    switch_window();
    sheet_command('v');
    current_view->row = 2;
    current_view->column = 1;
    ASSERT_EQ(enter_subsheet(), 0);
    current_view->row = 4;
    switch_window();
    sheet_command('u');
    current_view->column = 2;
    std::string before = describe_windows();
    ASSERT_EQ(save("W.QV"), 1);
    fresh_program();
    ASSERT_EQ(load("W.QV"), LOAD_COMPLETE);
    EXPECT_EQ(describe_windows(), before);
    EXPECT_EQ(describe_windows(),
              "current top=13 height=11 [u form=0 row=0 col=2]\n"
              "other top=2 height=11 [v form=0 row=2 col=1] [- form=1 row=4 col=0]\n");
}

TEST_F(ModelReader, WindowLinesAreHeldToTheSheets) {
    struct Case {
        const char* line;
        const char* windows;
    } cases[] = {
        // Out-of-range fields are brought back within the sheet.
        {"%Tv,f,40,9,0,0,-5", "current top=2 height=22 [v form=0 row=31 col=5]\n"},
        {"%Tr,f,-4,1,0,1,0", "current top=2 height=22 [r form=0 row=0 col=1]\n"},
        // The unit sheet has no form fields: the fields are not read.
        {"%Tu,t,1,1,0,1,0", "current top=2 height=22 [u form=0 row=0 col=0]\n"},
        // A sheet letter that names no sheet: the line is skipped.
        {"%Tx,f,1,1,0,1,0", "current top=2 height=22 [r form=0 row=0 col=1]\n"},
        // A subsheet only over a row that holds a variable.
        {"%Tv,f,5,1,0,1,0>t,1,0,0,8,0", "current top=2 height=22 [v form=0 row=5 col=1]\n"},
    };
    // Each window line is loaded alone into a fresh program. Row 40 and column 9 come down to 31
    // and 5, and row -4 comes up to 0. In the last case the >t part asks for a subsheet, but the
    // file defines no variables, so no subsheet opens.
    for (const Case& c : cases) {
        fresh_program();
        write_lines("L.QV", {"QV!2", c.line});
        ASSERT_EQ(load("L.QV"), LOAD_COMPLETE) << c.line;
        EXPECT_EQ(describe_windows(), c.windows) << c.line;
    }
}

TEST_F(ModelReader, BreakMakesTheLoadIncomplete) {
    build_full_model(*this);
    ASSERT_EQ(save("FULL.QV"), 1);
    fresh_program();
    // The break is raised after a set number of polls, partway through reading the file.
    break_after_polls(12);
    EXPECT_EQ(load("FULL.QV"), LOAD_INCOMPLETE);
    // After the break, break_flag is cleared and model_loading is off again, while the rows read
    // before the break stay.
    EXPECT_EQ(break_flag, 0);
    EXPECT_EQ(model_loading, 0);
    EXPECT_GE(sheet_recount(variable_sheet), 0);  // what was read stays
}

}  // namespace
