// Sweep generation: reading NAME=FROM:TO:STEPS[:log], the values (steps,
// exact end points, log spacing), the grid of several sweeps and a file's
// rows crossed with it.
#include "batch/sweep.h"

#include <gtest/gtest.h>

namespace {

// A failed parse is recorded as a test failure, but the Sweep is still returned, so the caller
// carries on with whatever it holds.
Sweep sweep(const std::string& text) {
    Sweep s;
    std::string error;
    EXPECT_TRUE(parse_sweep(text, s, error)) << text << ": " << error;
    return s;
}

TEST(Sweep, ReadsNameRangeStepsAndLog) {
    // Blanks around the name and the '=' are accepted.
    Sweep s = sweep(" rate = 1:12:100");
    EXPECT_EQ(s.name, "rate");
    EXPECT_EQ(s.from, 1);
    EXPECT_EQ(s.to, 12);
    EXPECT_EQ(s.steps, 100);
    EXPECT_FALSE(s.log);
    // FROM may use exponent notation and TO may carry a '+' sign. The fourth field "log" turns on
    // log spacing.
    s = sweep("f=2.5e-3:+4:2:log");
    EXPECT_EQ(s.from, 0.0025);
    EXPECT_EQ(s.to, 4);
    EXPECT_TRUE(s.log);
}

// Each text must be refused, with an error containing the listed phrase. So shape, numbers, STEPS
// (2 to 1000000) and the log range are each checked.
TEST(Sweep, RefusesWhatIsNoSweep) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"rate", "needs NAME=FROM:TO:STEPS"},
        {"=1:2:3", "needs NAME=FROM:TO:STEPS"},
        {"rate=1:2", "needs NAME=FROM:TO:STEPS"},
        {"rate=1:2:3:4:5", "needs NAME=FROM:TO:STEPS"},
        {"rate=1:2:3:lin", "needs NAME=FROM:TO:STEPS"},
        {"rate=a:2:3", "FROM and TO must be numbers"},
        {"rate=1:2*3:3", "FROM and TO must be numbers"},
        {"rate=1:inf:3", "FROM and TO must be numbers"},
        {"rate=1:2:1", "STEPS must be a whole number from 2"},
        {"rate=1:2:2.5", "STEPS must be a whole number from 2"},
        {"rate=1:2:", "STEPS must be a whole number from 2"},
        {"rate=1:2:1000001", "STEPS must be a whole number from 2"},
        {"rate=0:10:3:log", "a log sweep needs FROM and TO above zero"},
        {"rate=-1:10:3:log", "a log sweep needs FROM and TO above zero"},
    };
    for (const auto& c : cases) {
        Sweep s;
        std::string error;
        EXPECT_FALSE(parse_sweep(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

// Values are compared exactly with operator==, so each step must land on the decimal value written
// here.
TEST(Sweep, ValuesRunFromEndToEnd) {
    const struct {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"x=1:12:12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"x=0:1:11", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},  // exactly, not 0.30000000000000004
        {"x=5:-5:3", {5, 0, -5}},
        {"x=2:2:3", {2, 2, 2}},
        {"x=1:1000:4:log", {1, 10, 100, 1000}},
        {"x=0.01:1:3:log", {0.01, 0.1, 1}},
        {"x=1000:1:4:log", {1000, 100, 10, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(sweep_values(sweep(c.text)), c.values) << c.text;
    // With 10000 steps, the last value must still equal TO exactly.
    std::vector<double> many = sweep_values(sweep("x=0.1:0.7:10000"));
    EXPECT_EQ(many.size(), 10000u);
    EXPECT_EQ(many.front(), 0.1);
    EXPECT_EQ(many.back(), 0.7);  // not 0.7000000000000001
    // In a log sweep, the ratio of neighbours is the same all along, to within 1e-12. For example,
    // 1:1000:4:log multiplies by 10 each step.
    std::vector<double> log = sweep_values(sweep("x=3:7:50:log"));
    for (size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_NEAR(log[i] / log[i - 1], log[i + 1] / log[i], 1e-12) << i << ": evenly spaced in the logarithm";
}

// The first sweep is the outer loop and the last the innermost, giving 2 × 3 = 6 rows under a
// header.
TEST(Sweep, SeveralSweepsMakeTheGridLastFastest) {
    CsvTable table;
    std::string error;
    ASSERT_TRUE(cross_with_sweeps(table, {sweep("a=1:2:2"), sweep("b=10:30:3")}, error)) << error;
    std::vector<CsvRecord> expected = {
        {"a", "b"}, {"1", "10"}, {"1", "20"}, {"1", "30"}, {"2", "10"}, {"2", "20"}, {"2", "30"},
    };
    EXPECT_EQ(table.records, expected);
    EXPECT_EQ(table.lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));  // lines of the output
}

// Each file row is followed by every swept value, and the swept column is appended after the
// file's columns.
TEST(Sweep, EachRowOfAFileIsCrossedWithTheSweep) {
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse("p,q\r\n1,x\r\n2,y\r\n", table, error)) << error;
    ASSERT_TRUE(cross_with_sweeps(table, {sweep("r=0.5:1.5:3")}, error)) << error;
    std::vector<CsvRecord> expected = {
        {"p", "q", "r"}, {"1", "x", "0.5"}, {"1", "x", "1"}, {"1", "x", "1.5"},
        {"2", "y", "0.5"}, {"2", "y", "1"}, {"2", "y", "1.5"},
    };
    EXPECT_EQ(table.records, expected);
    EXPECT_EQ(table.lines, (std::vector<int>{1, 2, 2, 2, 3, 3, 3}));  // each row keeps its file's line
}

// 1000 × 1001 = 1001000 rows is above the limit of 1000000. The product is checked before any row
// is built, so the table stays empty.
TEST(Sweep, TooManyRowsIsRefusedBeforeAnyIsMade) {
    CsvTable table;
    std::string error;
    EXPECT_FALSE(cross_with_sweeps(table, {sweep("a=1:2:1000"), sweep("b=1:2:1001")}, error));
    EXPECT_NE(error.find("1001000 rows are too many (at most 1000000)"), std::string::npos) << error;
    EXPECT_TRUE(table.records.empty());
}

}  // namespace
