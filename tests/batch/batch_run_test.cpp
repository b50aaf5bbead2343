// Batch mode end to end inside the test process: exit statuses, values
// entered with --set and --guess, the explanation, tables of cases, and
// outputs that read back exactly.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "batch/batch_fixture.h"
#include "batch/csv.h"
#include "batch/report.h"

namespace {

// The value cell of the variable in a --format csv output.
std::string csv_value(const std::string& out, const std::string& name) {
    // This returns column 2 of the first record with at least five cells whose first cell is the
    // name. Errors come back as marker strings, so a failing comparison shows what went wrong.
    CsvTable table;
    std::string error;
    if (!csv_parse(out, table, error)) return "(bad csv: " + error + ")";
    for (const auto& r : table.records)
        if (r.size() >= 5 && r[0] == name) return r[2];
    return "(no " + name + ")";
}

// Status 0 means solved, status 1 means the solve ran but left values unknown or rules failed, and
// status 2 means the arguments or files were refused before any output.
TEST_F(BatchTest, ExitStatusTellsHowTheSolveEnded) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // a text stderr must hold ("" for nothing at all)
    } cases[] = {
        {{"--solve", model("EXAMPLE.QV")}, 0, ""},
        {{"--solve", model("GUESS.QV")}, 0, ""},
        {{"--solve", model("DIVZERO.QV"), "--set", "x=4"}, 0, ""},
        {{"--solve", model("UNDER.QV")}, 1,
         "3 unknowns in 1 unsatisfied rule: give two of rate, i, y values (--set NAME=VALUE), or guesses (--guess "
         "NAME=VALUE)."},
        {{"--solve", model("OVER.QV")}, 1, "Rule 1 failed: > Inconsistent"},
        {{"--solve", model("DIVZERO.QV")}, 1, "Rule 1 failed: > Division by zero"},
        {{"--solve", model("NOCONV.QV")}, 1, "The iteration stopped at its limit of 10 iterations"},
        {{"--solve", model("EXAMPLE.QV"), "--set", "t="}, 1, "Still unknown: t, h, v, E."},
        {{"--solve", model("NOPE.QV")}, 2, "NOPE.QV: File Does Not Exist"},
        {{"--solve", model("../csv_test.cpp")}, 2, "csv_test.cpp: Not a valid storage file"},
        {{"--solve", model("EXAMPLE.QV"), "--set", "nope=1"}, 2, "no variable named 'nope' on the variable sheet"},
        {{"--solve", model("EXAMPLE.QV"), "--guess", "nope=1"}, 2, "no variable named 'nope' on the variable sheet"},
        {{"--solve", model("EXAMPLE.QV"), "--set", "t=abc"}, 2, "--set t=abc: Undefined variable"},
        {{"--solve", model("EXAMPLE.QV"), "--set", "t=1/0"}, 2, "--set t=1/0: Division by zero"},
        {{"--solve", model("GUESS.QV"), "--guess", "x='red"}, 2, "--guess x='red: Invalid numeric value"},
        {{"--solve", model("EXAMPLE.QV"), "--set", "t=" + std::string(201, '1')}, 2,
         "longer than the 200 characters a field holds"},
        {{"--solve", model("EXAMPLE.QV"), "--format", "xml"}, 2, "Try 'zavrin --help' for more information."},
    };
    for (const auto& c : cases) {
        BatchRun r = run(c.args);
        // The last argument labels each case in failure messages.
        std::string label = c.args.back();
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
        // An empty expected text demands a completely empty stderr; otherwise the expected text
        // only has to appear somewhere in it.
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << label;
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << label << ": " << r.err;
        // A refused run must not write a partial report to stdout.
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << label << ": no output after an error";
        }
    }
}

TEST_F(BatchTest, SetActsAsTypingIntoTheInputColumn) {
    const struct {
        const char* model;
        const char* set;
        const char* variable;
        const char* value;
    } cases[] = {
        {"EXAMPLE.QV", "t=5", "h", "402.17560695538054"},             // 122.583125 m, shown in ft
        {"EXAMPLE.QV", "t=2*1.5", "h", "144.78321850393698"},         // an expression
        {"EXAMPLE.QV", "t=3*g/g", "h", "144.78321850393698"},         // one that reads the model's values
        {"EXAMPLE.QV", "t=  3  \" seconds", "h", "144.78321850393698"},  // trimmed, cut at the quote
        {"GUESS.QV", "len=300", "twice", "6"},                        // typed in cm, kept in m
        {"GUESS.QV", "len=300", "len", "300"},
        {"SYMBOL.QV", "colour='red", "paint", "'red"},                // a symbolic value
    };
    // Values are compared as the CSV cell's text, so any change in the digits printed counts as a
    // failure, not only a change in the number.
    for (const auto& c : cases) {
        BatchRun r = run({"--solve", model(c.model), "--set", c.set, "--format", "csv"});
        EXPECT_EQ(r.status, 0) << c.set << ": " << r.err;
        EXPECT_EQ(csv_value(r.out, c.variable), c.value) << c.set;
    }
}

TEST_F(BatchTest, GuessStartsTheIterationThere) {
    // x^2 + x = 2 has the roots -2 and 1; Newton finds the one near its start.
    BatchRun r = run({"--solve", model("QUAD.QV"), "--guess", "x=-3", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The two starts reach different roots, and both are compared as exact text, so a change in
    // the iteration's steps shows here.
    EXPECT_EQ(csv_value(r.out, "x"), "-2.0000000000000067");
    r = run({"--solve", model("QUAD.QV"), "--guess", "x=3", "--format", "csv"});
    EXPECT_EQ(csv_value(r.out, "x"), "0.9999999999999999");
    // A variable of the model without a guess becomes one.
    r = run({"--solve", model("UNDER.QV"), "--set", "i=1", "--set", "y=5", "--guess", "rate=10", "--format", "csv"});
    // i, y and the guessed rate are entered on the command line together; the run solves and rate
    // comes out exactly 2.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(csv_value(r.out, "rate"), "2");
}

TEST_F(BatchTest, RobustChoosesTheIterationThatConvergesWherePlainNewtonStops) {
    // Powell's badly scaled system from (0, 1): plain Newton runs out of
    // iterations; the robust iteration reaches the root (1.098159e-5, 9.106147).
    std::vector<std::string> args = {"--solve", model("POWELL.QV"), "--guess", "x1=0", "--guess", "x2=1",
                                      "--format", "csv"};
    // The same arguments run first without --robust, so this shows the plain iteration failing on
    // this model.
    BatchRun plain = run(args);
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.err.find("stopped at its limit"), std::string::npos) << plain.err;
    args.push_back("--robust");
    BatchRun robust = run(args);
    EXPECT_EQ(robust.status, 0) << robust.err;
    // The tolerances are looser for x2 than for x1, in keeping with the system's bad scaling.
    EXPECT_NEAR(std::stod(csv_value(robust.out, "x1")), 1.098159329699759e-5, 1e-10);
    EXPECT_NEAR(std::stod(csv_value(robust.out, "x2")), 9.106146739866881, 1e-5);
    // The choice holds for one run only.
    args.pop_back();
    // Without --robust the same process fails again, so the previous run's choice did not stick.
    EXPECT_EQ(run(args).status, 1);
}

TEST_F(BatchTest, ExplainNamesWhatToGive) {
    // The explanation goes to stderr, leaving stdout as valid CSV.
    BatchRun r = run({"--solve", model("UNDER.QV"), "--explain", "--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Still unknown: rate, i, y."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Rule 1: y = a*rate + i"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Still unknown"), std::string::npos) << "stdout keeps to its format";

    r = run({"--solve", model("OVER.QV"), "--explain"});
    EXPECT_NE(r.err.find("x, y are overdefined"), std::string::npos) << r.err;

    r = run({"--solve", model("NOCONV.QV"), "--explain"});
    EXPECT_NE(r.err.find("Last residuals"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Rule 1: x*x + 1 = 0"), std::string::npos) << r.err;

    // A solve that succeeded says so only when asked.
    r = run({"--solve", model("EXAMPLE.QV"), "--explain"});
    EXPECT_EQ(r.status, 0);
    // A successful explained solve writes exactly this one line to stderr and nothing else.
    EXPECT_EQ(r.err, "Solved: 3 rules directly, 0 by iteration.\n");
}

TEST_F(BatchTest, CsvValuesReadBackToTheSameDoubles) {
    for (const char* m : {"EXAMPLE.QV", "GUESS.QV", "GUESS8.QV", "NOCONV.QV"}) {
        BatchRun r = run({"--solve", model(m), "--format", "csv"});
        CsvTable table;
        std::string error;
        ASSERT_TRUE(csv_parse(r.out, table, error)) << m << ": " << error;
        // report_variables is read after run returns, because the engine keeps the last solved
        // model until the next fresh().
        auto variables = report_variables();  // the engine still holds the solved model
        // There is one header record plus one record per variable, in the same order as
        // report_variables.
        ASSERT_EQ(table.records.size(), variables.size() + 1) << m;
        for (size_t i = 0; i < variables.size(); ++i) {
            const auto& v = variables[i];
            const auto& cells = table.records[i + 1];
            EXPECT_EQ(cells[0], v.name);
            // Unknown and symbolic values have no double to compare; the others must parse back
            // with strtod to exactly the engine's double.
            if (!v.known || v.symbolic) continue;
            EXPECT_EQ(std::strtod(cells[2].c_str(), nullptr), v.number) << m << " " << v.name << " " << cells[2];
        }
    }
}

TEST_F(BatchTest, JsonHoldsOutcomeVariablesAndRules) {
    BatchRun r = run({"--solve", model("DIVZERO.QV"), "--format", "json"});
    EXPECT_EQ(r.status, 1);
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["outcome"], "failed");
    EXPECT_EQ(j["explanation"][0], "Rule 1 failed: > Division by zero");
    EXPECT_EQ(j["variables"][0]["name"], "x");
    // The known x keeps its value 0, while the unknown second variable is written as JSON null,
    // not omitted.
    EXPECT_EQ(j["variables"][0]["value"], 0.0);
    EXPECT_TRUE(j["variables"][1]["value"].is_null());
    EXPECT_EQ(j["rules"][0]["status"], "> Division by zero");
    EXPECT_EQ(j["rules"][0]["text"], "y = 1/x");

    r = run({"--solve", model("SYMBOL.QV"), "--set", "colour='red", "--format", "json"});
    j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["outcome"], "solved");
    // In JSON the symbolic value appears without the leading quote that the CSV cell keeps.
    EXPECT_EQ(j["variables"][1]["value"], "red");

    r = run({"--solve", model("EXAMPLE.QV"), "--format", "json"});
    j = nlohmann::json::parse(r.out);
    // Each engine variable is looked up by name, so the order of the JSON array does not matter;
    // its value must equal the double exactly.
    for (const auto& v : report_variables()) {
        auto found = std::find_if(j["variables"].begin(), j["variables"].end(),
                                  [&](const auto& e) { return e["name"] == v.name; });
        ASSERT_NE(found, j["variables"].end());
        EXPECT_EQ((*found)["value"].template get<double>(), v.number) << v.name;
        EXPECT_EQ((*found)["unit"], v.unit);
    }
}

TEST_F(BatchTest, SaveWritesTheSolvedModelThatLoadsBack) {
    std::string out = testing::TempDir() + "zavrin_batch_saved.QV";
    // Any file left by an earlier run is removed, so read_file sees only this save.
    std::remove(out.c_str());
    BatchRun r = run({"--solve", model("EXAMPLE.QV"), "--set", "t=5", "--save", out, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string saved = read_file(out);
    // An rfind at position 0 is a starts-with test for the file's header line.
    EXPECT_EQ(saved.rfind("QV!2\r\n", 0), 0u);
    EXPECT_NE(saved.find("%Tv,f,0,1,0,1,0\r\n%Or,f,1,1,0,1,0\r\n"), std::string::npos) << "window lines kept";
    // Solving the saved file with no --set must give byte-identical CSV, so the saved model
    // carries t=5 and every solved value.
    BatchRun again = run({"--solve", out, "--format", "csv"});
    EXPECT_EQ(again.out, r.out);
    // A save that cannot be written says why and leaves nothing behind.
    r = run({"--solve", model("EXAMPLE.QV"), "--save", testing::TempDir() + "no/such/dir/x.QV"});
    // A save into a missing directory is an error of status 2, and the message names the file.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("x.QV: "), std::string::npos) << r.err;
}

TEST_F(BatchTest, TableSolvesEveryRowAndGoesOnAfterAFailure) {
    std::string rows = temp_file("middle.csv", "a\r\n2\r\n-1\r\n9\r\n");
    BatchRun r = run({"--table", rows, model("GUESS.QV"), "--columns", "x,twice"});
    // One failed row makes the table's status 1 while the other rows are still solved.
    EXPECT_EQ(r.status, 1);
    // A failed row keeps its input cell, leaves its value cells empty and puts the failure text in
    // status. The input's CRLF endings and LF endings both come out as CRLF.
    EXPECT_EQ(r.out,
              "a,x,twice,status\r\n"
              "2,1.414213562373095,4,OK\r\n"
              "-1,,,Rule 1 failed: > Exponentiation: Argument error\r\n"
              "9,3.0000000000000004,4,OK\r\n");
    EXPECT_NE(r.err.find("middle.csv line 3: Rule 1 failed"), std::string::npos) << r.err;
}

TEST_F(BatchTest, TableRowsStartFromTheModelAsLoaded) {
    // Row 2 blanks len; row 3 must see the model's len again, and every row
    // starts x from its first guess.
    std::string rows = temp_file("start.csv", "a,len\n4,\n9,150\n4,200\n");
    BatchRun r = run({"--table", rows, model("GUESS.QV"), "--set", "a=100"});
    // The empty len cell blanks len for that row only, leaving it incomplete and the table's
    // status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "a,len,x,twice,status\r\n"
              "4,,,,Incomplete: the rules could not find every value.\r\n"
              "9,150,3.0000000000000004,3,OK\r\n"
              "4,200,2,4,OK\r\n");
}

TEST_F(BatchTest, TableValuesEqualThoseOfASolve) {
    std::string rows = temp_file("same.csv", "c1,c2\n3.5,7.25\n2.75,8\n");
    BatchRun t = run({"--table", rows, model("GUESS8.QV")});
    ASSERT_EQ(t.status, 0) << t.err;
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse(t.out, table, error));
    // Each table row is solved again as a separate --set run. The cells between the two input
    // columns and the final status cell must match that solve's text exactly.
    for (size_t row = 1; row < table.records.size(); ++row) {
        const auto& cells = table.records[row];
        BatchRun s = run({"--solve", model("GUESS8.QV"), "--set", "c1=" + cells[0], "--set", "c2=" + cells[1],
                          "--format", "csv"});
        for (size_t c = 2; c + 1 < cells.size(); ++c)
            EXPECT_EQ(cells[c], csv_value(s.out, table.records[0][c])) << "row " << row << " " << table.records[0][c];
    }
}

TEST_F(BatchTest, BadTablesGiveOneErrorAndNoOutput) {
    const struct {
        const char* name;
        std::string rows;
        std::vector<std::string> extra;
        std::string err;
    } cases[] = {
        {"empty", "", {}, "empty file: a header line of variable names is needed"},
        {"ragged", "a,len\n1,2\n3\n4,5\n", {}, "line 3: has 1 fields, the first line has 2"},
        {"unknown column", "a,speed\n1,2\n", {}, "unknown column 'speed': no such variable on the variable sheet"},
        {"twice", "a,a\n1,2\n", {}, "column 'a' appears twice"},
        {"unclosed quote", "a\n\"1\n", {}, "line 2: a quoted field is not closed"},
        {"unknown --columns", "a\n1\n", {"--columns", "x,nope"}, "--columns: no variable named 'nope'"},
        {"unknown --set", "a\n1\n", {"--set", "nope=1"}, "no variable named 'nope' on the variable sheet"},
        {"long line", "a\n" + std::string(70000, '1') + "\n", {}, "line 2: longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        std::string rows = temp_file("bad.csv", c.rows);
        std::string output = testing::TempDir() + "zavrin_batch_bad_out.csv";
        // The output file is removed first, so the check below can only see a file made by this
        // run.
        std::remove(output.c_str());
        std::vector<std::string> args = {"--table", rows, model("GUESS.QV"), "--output", output};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        BatchRun r = run(args);
        // A table that cannot be read or whose columns do not match is refused as a whole, before
        // any row is solved.
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        // ifstream::good is false when the file does not exist, which shows that no output file
        // was created.
        EXPECT_FALSE(std::ifstream(output).good()) << c.name << ": no output file";
    }
}

// A cell that is not a number fails its own row, quoted safely in the
// message and the status, and the table goes on.
TEST_F(BatchTest, BadCellsFailTheirOwnRowQuotedSafely) {
    const struct {
        const char* name;
        std::string rows;
        std::string err;
    } cases[] = {
        {"control bytes", "a\n\x1b[2J\r1\n4\n", "line 2: column 'a': '\\x1b[2J\\r1' is not a number"},
        {"long cell", "a\n" + std::string(500, '7') + "x\n4\n",
         "line 2: column 'a': '" + std::string(40, '7') + "\u2026' is not a number"},
        {"bad after many", "a\n" + [] { std::string rows; for (int i = 0; i < 30000; ++i) rows += "4\n"; return rows; }() + "x\n4\n",
         "line 30002: column 'a': 'x' is not a number"},
    };
    for (const auto& c : cases) {
        std::string rows = temp_file("badcell.csv", c.rows);
        std::string output = testing::TempDir() + "zavrin_batch_badcell_out.csv";
        std::remove(output.c_str());
        BatchRun r = run({"--table", rows, model("GUESS.QV"), "--output", output, "--columns", "x"});
        // A bad cell fails only its own row, so the status is 1, not the 2 of a refused table.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        // The control bytes must appear escaped, never raw, in the message.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << c.name << ": raw ESC on stderr";
        // The output file holds the row's own cell as data; its status quotes it.
        std::string written = read_file(output);
        EXPECT_NE(written.find(",column 'a': '"), std::string::npos) << c.name << ": " << written.substr(0, 200);
        // The row "4" after the bad cell is still solved, to x 2 with status OK.
        EXPECT_NE(written.find("\r\n4,2,OK\r\n"), std::string::npos) << c.name << ": the table goes on";
        std::remove(output.c_str());
    }
}

TEST_F(BatchTest, TableOutputFileIsWrittenWhole) {
    std::string rows = temp_file("file.csv", "a\n16\n");
    std::string output = testing::TempDir() + "zavrin_batch_out.csv";
    BatchRun r = run({"--table", rows, model("GUESS.QV"), "--output", output, "--columns", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With --output, stdout stays empty and the file holds the whole table.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(output), "a,x,status\r\n16,4,OK\r\n");
}

TEST_F(BatchTest, TableCellsTakeASignedNumber) {
    std::string rows = temp_file("signed.csv", "a\n+16\n -4 \n+\n");
    BatchRun r = run({"--table", rows, model("GUESS.QV"), "--columns", "x"});
    EXPECT_EQ(r.status, 1) << "a lone '+' is no number";
    // The lone "+" row keeps its cell text, gets empty values and a status quoting the cell.
    EXPECT_NE(r.out.find("+,,column 'a': '+' is not a number"), std::string::npos) << r.out;
    rows = temp_file("signed.csv", "a\n+16\n+2.25e0\n");
    r = run({"--table", rows, model("GUESS.QV"), "--columns", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Cells are echoed as written; "+16" is read as 16 and "+2.25e0" as 2.25.
    EXPECT_EQ(r.out, "a,x,status\r\n+16,4,OK\r\n+2.25e0,1.5,OK\r\n");
}

TEST_F(BatchTest, TableOutputKeepsTheReplacedFilesPermissionBits) {
    std::string rows = temp_file("bits.csv", "a\n16\n");
    std::string output = testing::TempDir() + "zavrin_batch_bits_out.csv";
    for (mode_t bits : {0600, 0640, 0755}) {
        // A file with old content is created first, so the run replaces an existing file that has
        // known mode bits.
        std::ofstream(output) << "old\n";
        ASSERT_EQ(chmod(output.c_str(), bits), 0);
        BatchRun r = run({"--table", rows, model("GUESS.QV"), "--output", output, "--columns", "x"});
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat info {};
        ASSERT_EQ(stat(output.c_str(), &info), 0);
        // The mask 07777 keeps the permission bits along with the setuid, setgid and sticky bits,
        // so all of these must match the old file's.
        EXPECT_EQ(info.st_mode & 07777, bits);
        EXPECT_EQ(read_file(output), "a,x,status\r\n16,4,OK\r\n");
    }
    std::remove(output.c_str());
}

TEST_F(BatchTest, ACutLastLineIsSolvedWithAWarningNamingIt) {
    std::string rows = temp_file("cut.csv", "a,len\n16,1\n20,4");
    BatchRun r = run({"--table", rows, model("GUESS.QV"), "--columns", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "a,len,x,status\r\n16,1,4,OK\r\n20,4,4.472135954999579,OK\r\n");
    EXPECT_NE(r.err.find("cut.csv line 3: no line end"), std::string::npos) << r.err;
    rows = temp_file("whole.csv", "a,len\n16,1\n");
    r = run({"--table", rows, model("GUESS.QV"), "--columns", "x"});
    // A file whose last line ends properly gives no warning at all.
    EXPECT_EQ(r.err, "");
}

}  // namespace
