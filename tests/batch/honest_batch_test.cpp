// Batch mode says success only where there is one: a rule that cannot be
// checked, a guess no rule determines and a rule that did not parse each end
// the run with exit 1 and say why; every value says where it came from; a
// table is a sweep in which a bad row fails alone; ZAVRIN.CFG's solver
// setting holds as on the screen, and the command line overrides it.
#include <unistd.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "batch/batch_fixture.h"
#include "batch/csv.h"
#include "batch/report.h"

namespace {

std::string loan() { return std::string(ZAVRIN_SOURCE_DIR) + "/samples/LOAN.QV"; }

// The CSV record of the variable in a --format csv output, by column name.
std::string csv_cell(const std::string& out, const std::string& name, const std::string& column) {
    CsvTable table;
    std::string error;
    if (!csv_parse(out, table, error)) return "(bad csv: " + error + ")";
    const auto& header = table.records[0];
    size_t c = 0;
    while (c < header.size() && header[c] != column) ++c;
    if (c == header.size()) return "(no column " + column + ")";
    for (const auto& r : table.records)
        if (r[0] == name) return r[c];
    return "(no " + name + ")";
}

TEST_F(BatchTest, ZeroRateCannotBeCheckedSoTheLoanIsNotSolved) {
    BatchRun r = run({"--solve", loan(), "--set", "rate=0", "--set", "payment=1500", "--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("Solved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Rule 4: 0/0 at i = 0; the rule cannot be checked there."), std::string::npos) << r.err;
    EXPECT_EQ(csv_cell(r.out, "payment", "origin"), "input");
    // At a real rate the same payment is simply inconsistent, and the right one solves.
    EXPECT_EQ(run({"--solve", loan(), "--set", "rate=6", "--set", "payment=1500"}).status, 1);
    EXPECT_EQ(run({"--solve", loan(), "--set", "rate=6"}).status, 0);
}

TEST_F(BatchTest, AKeptGuessIsNoAnswer) {
    BatchRun r = run({"--solve", loan(), "--set", "rate=", "--set", "payment=", "--format", "json"});
    EXPECT_EQ(r.status, 1);
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["outcome"], "incomplete");
    std::map<std::string, std::string> origin;
    for (const auto& v : json["variables"]) origin[v["name"]] = v["origin"];
    EXPECT_EQ(origin["rate"], "kept guess");
    EXPECT_EQ(origin["payment"], "computed");
    EXPECT_EQ(origin["principal"], "input");
    EXPECT_NE(r.err.find("rate kept its first guess 5: no rule determines it; give one of rate, payment, i, total, "
                         "interest a value (--set NAME=VALUE)."),
              std::string::npos)
        << r.err;
    // Given the payment, the rate is found by iteration from the same first guess.
    r = run({"--solve", loan(), "--set", "rate=", "--set", "payment=1199.101050305514", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(csv_cell(r.out, "rate", "origin"), "iterated guess");
    EXPECT_NEAR(std::stod(csv_cell(r.out, "rate", "value")), 6, 1e-6);
}

TEST_F(BatchTest, ARuleThatDidNotParseIsReportedAndFailsTheRun) {
    BatchRun r = run({"--solve", model("UNPARSED.QV"), "--format", "json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Rule 2 did not parse and took no part in the solve: y = (x + 1 (Unmatched left "
                         "parenthesis)"),
              std::string::npos)
        << r.err;
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["outcome"], "incomplete");
    ASSERT_EQ(json["unparsed"].size(), 1u);
    EXPECT_EQ(json["unparsed"][0]["row"], 2);
    EXPECT_EQ(json["unparsed"][0]["text"], "y = (x + 1");
    EXPECT_EQ(json["unparsed"][0]["message"], "Unmatched left parenthesis");
    // Reporting it changed nothing: the variable sheet still has its two rows.
    EXPECT_EQ(json["variables"].size(), 2u);
    // A table row says so too.
    std::string rows = temp_file("unparsed.csv", "x\n3\n");
    r = run({"--table", rows, model("UNPARSED.QV")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("3,,Rule 2 did not parse"), std::string::npos) << r.out;
}

TEST_F(BatchTest, EveryValueSaysWhereItCameFrom) {
    BatchRun r = run({"--solve", model("OVER.QV"), "--format", "csv"});
    EXPECT_EQ(r.status, 1);
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse(r.out, table, error)) << error;
    EXPECT_EQ(table.records[0], (CsvRecord{"name", "status", "value", "unit", "comment", "origin", "rule"}));
    // The inputs of the inconsistent rule 1 are marked, and name it.
    for (size_t i = 1; i < table.records.size(); ++i) EXPECT_EQ(table.records[i][6], "1") << table.records[i][0];
    // After an incomplete solve an unknown variable is Undefined, never Input.
    r = run({"--solve", model("UNDER.QV"), "--format", "csv"});
    for (const char* name : {"rate", "i", "y"}) {
        EXPECT_EQ(csv_cell(r.out, name, "status"), "Undefined") << name;
        EXPECT_EQ(csv_cell(r.out, name, "origin"), "unknown") << name;
        EXPECT_EQ(csv_cell(r.out, name, "value"), "") << name;
    }
    EXPECT_EQ(csv_cell(r.out, "a", "status"), "Input");
}

TEST_F(BatchTest, AValueWhoseDisplayUnitCannotBeConvertedIsGivenInItsCalculationUnit) {
    // d is 3 m, shown in furlong, but the model has no conversion: the report
    // must not write 3 furlong.
    BatchRun r = run({"--solve", model("FURLONG.QV"), "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\nd,Input,3,m,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("furlong"), std::string::npos) << r.out;
    r = run({"--solve", model("FURLONG.QV"), "--format", "json"});
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["variables"][1]["value"], 6.0);
    EXPECT_EQ(json["variables"][1]["unit"], "m");
}

TEST_F(BatchTest, TableIsASweepInWhichABadRowFailsAlone) {
    // A good row, a bad cell, a blank cell that leaves the rate a kept guess,
    // a row whose solve fails, and a good row again.
    std::string rows = temp_file("sweep.csv",
                                 "rate,payment,principal\n"
                                 "6,,200000\n"
                                 "6,abc,200000\n"
                                 ",,200000\n"
                                 "6,1500,200000\n"
                                 "6,,100000\n");
    BatchRun r = run({"--table", rows, loan(), "--columns", "payment,total"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "rate,payment,principal,payment,total,status\r\n"
              "6,,200000,1199.1010503055138,431676.378109985,OK\r\n"
              "6,abc,200000,,,column 'payment': 'abc' is not a number\r\n"
              ",,200000,,,Incomplete: a guess that no rule determines is not an answer. Kept guess: rate.\r\n"
              "6,1500,200000,,,Rule 4 failed: > Inconsistent\r\n"
              "6,,100000,599.5505251527569,215838.1890549925,OK\r\n");
    EXPECT_NE(r.err.find("sweep.csv line 3: column 'payment': 'abc' is not a number"), std::string::npos) << r.err;
    // A bad header is still a usage error, with nothing written.
    rows = temp_file("sweep_bad.csv", "rate,nope\n6,1\n");
    r = run({"--table", rows, loan()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

TEST_F(BatchTest, WholeNumbersAreWrittenInPlainDigitsAndReadBack) {
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {200000, "200000"}, {-3, "-3"}, {123456789012345, "123456789012345"}, {1e15, "1e+15"},
        {0.5, "0.5"},       {0, "0"},   {1199.1010503055138, "1199.1010503055138"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_text(c.number), c.text);
        EXPECT_EQ(std::stod(number_text(c.number)), c.number);
    }
}

// Runs in a folder of its own holding ZAVRIN.CFG with the given text.
class ConfiguredBatchTest : public BatchTest {
protected:
    void SetUp() override {
        BatchTest::SetUp();
        previous = std::filesystem::current_path();
        folder = std::filesystem::path(testing::TempDir()) / "zavrin_batch_cfg";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        BatchTest::TearDown();
    }
    void configure(const std::string& text) { std::ofstream(folder / "ZAVRIN.CFG") << text; }

    std::filesystem::path previous, folder;
};

TEST_F(ConfiguredBatchTest, SolverSettingOfTheConfigurationFileHoldsAndOptionsOverrideIt) {
    // Powell's system from (0, 1) needs the robust iteration.
    std::vector<std::string> args = {"--solve", model("POWELL.QV"), "--guess", "x1=0", "--guess", "x2=1"};
    EXPECT_EQ(run(args).status, 1);
    configure("; solver\r\nROBUST: yes\r\nBOTTOM LINE: N\r\n");
    EXPECT_EQ(run(args).status, 0);
    args.push_back("--no-robust");
    BatchRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Or try the robust iteration: --robust"), std::string::npos) << r.err;
    args.back() = "--robust";
    configure("R: N\r\n");
    EXPECT_EQ(run(args).status, 0);
    // An invalid file stops batch mode as it stops the screen's loading.
    configure("R: maybe\r\n");
    r = run({"--solve", model("EXAMPLE.QV")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("ZAVRIN.CFG: Invalid configuration file"), std::string::npos) << r.err;
}

}  // namespace
