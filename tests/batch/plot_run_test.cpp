// Sweeps and plots through batch mode inside the test process: the rows a
// sweep makes are solved as a table's rows, a chart takes standard output
// when --plot-size asks for it, failed rows are gaps, the SVG file is
// written only whole, and misuse is refused with exit status 2.
#include <algorithm>
#include <cstdlib>

#include "batch/batch_fixture.h"
#include "batch/csv.h"

namespace {

// Most tests solve this sample model. It has the columns rate, payment and total, and the chart
// labels its rate axis "rate (%/yr)". The path is built from ZAVRIN_SOURCE_DIR, so the tests find
// the sample wherever they are run from.
std::string loan() { return std::string(ZAVRIN_SOURCE_DIR) + "/samples/LOAN.QV"; }

// Each test runs with LC_ALL set to C.UTF-8, so charts are drawn in braille. TearDown puts the
// variable back as it was, so a test that changes LC_ALL (as TheCLocaleDrawsInAscii does) cannot
// affect later tests.
class PlotRunTest : public BatchTest {
protected:
    void SetUp() override {
        BatchTest::SetUp();
        // The value is copied into a std::string before setenv runs, because setenv may reuse the
        // storage that getenv's pointer refers to.
        const char* lang = std::getenv("LC_ALL");
        saved_lc_all_ = lang ? lang : "";
        // This flag tells an unset LC_ALL apart from one set to an empty string. TearDown can then
        // unset the variable rather than leave it set to "".
        had_lc_all_ = lang != nullptr;
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    void TearDown() override {
        // LC_ALL is restored before the base fixture's TearDown, which undoes SetUp in reverse
        // order.
        if (had_lc_all_)
            setenv("LC_ALL", saved_lc_all_.c_str(), 1);
        else
            unsetenv("LC_ALL");
        BatchTest::TearDown();
    }

private:
    std::string saved_lc_all_;
    bool had_lc_all_ = false;
};

// rate=3:6:4 gives four values from 3 to 6, a step of 1. The swept name becomes the first column,
// then the --columns list, then a status column. Rows end in CRLF.
TEST_F(PlotRunTest, ASweepSolvesOneRowPerValue) {
    BatchRun r = run({"--solve", loan(), "--sweep", "rate=3:6:4", "--columns", "payment"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "rate,payment,status\r\n"
              "3,843.208067458912,OK\r\n"  // as --set rate=3 gives it
              "4,954.8305909309076,OK\r\n"
              "5,1073.6432460242797,OK\r\n"
              "6,1199.1010503055138,OK\r\n");
}

// Each of the file's two rows is crossed with the two swept rates, file row outermost. The --set
// value holds on every row.
TEST_F(PlotRunTest, ASweepCrossesTheRowsOfAFileAndTakesSet) {
    std::string rows = temp_file("years.csv", "years\n15\n30\n");
    BatchRun r = run({"--table", rows, loan(), "--sweep", "rate=6:12:2", "--set", "principal=100000",
                      "--columns", "payment"});
    EXPECT_EQ(r.status, 0) << r.err;
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse(r.out, table, error)) << error;
    // Five records: one header plus 2 file rows × 2 rates.
    ASSERT_EQ(table.records.size(), 5u) << r.out;
    EXPECT_EQ(table.records[0], (CsvRecord{"years", "rate", "payment", "status"}));
    EXPECT_EQ(table.records[1][0] + "," + table.records[1][1], "15,6");
    EXPECT_EQ(table.records[2][0] + "," + table.records[2][1], "15,12");
    EXPECT_EQ(table.records[4][0] + "," + table.records[4][1], "30,12");
    // Only the leading digits are compared, so the test does not depend on the last digits of the
    // floating-point result.
    EXPECT_EQ(table.records[4][2].substr(0, 9), "1028.6125");  // 100000 at 12% over 30 years
}

TEST_F(PlotRunTest, FailedRowsAreReportedAndLeftAsGaps) {
    // x=-2:2:5 gives -2, -1, 0, 1 and 2. Failed rows give exit status 1, not the 2 used for
    // misuse. The other rows are still drawn.
    BatchRun r = run({"--solve", model("DIVZERO.QV"), "--sweep", "x=-2:2:5", "--plot", "x:y", "--plot-size", "30x8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--sweep line 4: "), std::string::npos) << r.err;  // x = 0, the fourth line of the table
    // y = 1/x: the row x = 0 failed, so no line joins x = -1 and x = 1.
    EXPECT_EQ(r.out,
              "y\n"
              " 1┤                   ⠉⠒⠢⠤⢄⣀\n"
              "  │                         ⠉\n"
              " 0┤⣀\n"
              "-1┤ ⠉⠑⠒⠢⠤⣀\n"
              "  └┬────────────┬───────────┬─\n"
              "   -2           0           2\n"
              "               x\n");
}

TEST_F(PlotRunTest, TheChartTakesStdoutAndTheCsvGoesToOutput) {
    std::string csv = testing::TempDir() + "zavrin_plot_rows.csv";
    std::string svg = testing::TempDir() + "zavrin_plot.svg";
    // --plot-size sends the chart to standard output, so the CSV rows go to the --output file. The
    // SVG is written as well.
    BatchRun r = run({"--solve", loan(), "--sweep", "rate=1:12:100", "--plot", "rate:payment", "--plot-size",
                      "60x16", "--output", csv, "--plot-file", svg});
    EXPECT_EQ(r.status, 0) << r.err;
    // The chart begins with the model's title, centred, and then the name of the y series.
    EXPECT_EQ(r.out.rfind("      Fixed-rate loan repaid in equal monthly payments\npayment\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("rate (%/yr)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("⠔"), std::string::npos) << r.out;
    // Sixteen newlines: one for each row asked by 60x16.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 16);
    std::string rows = read_file(csv);
    // 101 lines: the header plus the 100 swept rates.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 101);
    std::string doc = read_file(svg);
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("<polyline"), std::string::npos);
}

TEST_F(PlotRunTest, WithoutATerminalOrASizeTheCsvStaysOnStdout) {
    std::string svg = testing::TempDir() + "zavrin_plot_only.svg";
    // With no --plot-size and a pipe rather than a terminal on standard output, the CSV keeps
    // standard output. The chart goes only to the SVG file.
    BatchRun r = run({"--solve", loan(), "--sweep", "rate=1:2:2", "--plot", "rate:payment", "--plot-file", svg,
                      "--columns", "payment"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("rate,payment,status\r\n", 0), 0u) << r.out;
    EXPECT_NE(read_file(svg).find("</svg>"), std::string::npos);
}

TEST_F(PlotRunTest, TheCLocaleDrawsInAscii) {
    // The plain C locale switches drawing to ASCII. The fixture's TearDown restores LC_ALL
    // afterwards.
    setenv("LC_ALL", "C", 1);
    BatchRun r = run({"--solve", loan(), "--sweep", "rate=1:12:50", "--plot", "rate:payment,total", "--plot-size",
                      "50x12"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Every byte must be a newline or printable ASCII, so no braille or box-drawing bytes are
    // left.
    for (unsigned char ch : r.out) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch < 0x7F)) << "byte " << int(ch);
    // With two series, each gets its own marker in the legend.
    EXPECT_NE(r.out.find("* payment  o total"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("+---"), std::string::npos) << r.out;
}

TEST_F(PlotRunTest, AnSvgThatCannotBeWrittenFailsAndLeavesNothing) {
    // The directory does not exist, so opening the SVG fails. The run must exit with 2 and name
    // the file in its error.
    std::string dir = testing::TempDir() + "zavrin_no_such_dir/";
    BatchRun r = run({"--solve", loan(), "--sweep", "rate=1:2:2", "--plot", "rate:payment", "--plot-file",
                      dir + "chart.svg", "--columns", "payment"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("chart.svg: "), std::string::npos) << r.err;
}

// Every misuse must exit with 2, print an error containing the listed text, and write nothing to
// standard output. So refusal happens before any row is solved.
TEST_F(PlotRunTest, MisuseIsRefused) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--solve", loan(), "--sweep", "rate"}, "--sweep needs NAME=FROM:TO:STEPS"},
        {{"--solve", loan(), "--sweep", "nope=1:2:3"}, "--sweep: unknown column 'nope'"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--sweep", "rate=4:5:6"}, "column 'rate' appears twice"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--format", "csv"}, "cannot be used with --sweep"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "extra"}, "unexpected argument 'extra'"},
        {{"--solve", loan(), "--plot", "rate:payment"}, "--plot draws a table: it needs --sweep or --table"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate"}, "--plot needs X:Y"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate:payment,"}, "--plot needs X:Y"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot-size", "80x24"}, "need --plot X:Y"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot-file", "x.svg"}, "need --plot X:Y"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate:payment", "--plot-size", "80"},
         "--plot-size needs COLSxROWS from 24x8 to 1000x1000, not '80'"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate:payment", "--plot-size", "10x5"},
         "--plot-size needs COLSxROWS"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate:nope"}, "--plot: no variable named 'nope'"},
        {{"--solve", loan(), "--sweep", "rate=1:2:3", "--plot", "rate:total", "--columns", "payment"},
         "--plot: 'total' is not a column of the table"},
        {{"--table", "", loan()}, "--table needs a file of rows"},
    };
    for (const auto& c : cases) {
        BatchRun r = run(c.args);
        std::string label;
        // The label skips the first two arguments, which are the same in most cases, so that a
        // failure message shows the options that differ.
        for (size_t k = 2; k < c.args.size(); ++k) label += c.args[k] + " ";
        EXPECT_EQ(r.status, 2) << label;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << label << ": " << r.err;
        EXPECT_EQ(r.out, "") << label;
    }
}

}  // namespace
