// The RFC 4180 reader and writer of batch mode.
#include <gtest/gtest.h>

#include "batch/csv.h"

namespace {

struct GoodCase {
    const char* name;
    std::string text;
    std::vector<CsvRecord> records;
};

TEST(Csv, ReadsWhatTheFormatAllows) {
    const GoodCase cases[] = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"CR LF and no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted comma, quote and line end", "a\n\"x,\"\"y\"\"\r\nz\"\n", {{"a"}, {"x,\"y\"\r\nz"}}},
        {"empty fields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
        {"empty quoted field", "a,b\n\"\",1\n", {{"a", "b"}, {"", "1"}}},
        {"byte order mark", "\xEF\xBB\xBFx\n1\n", {{"x"}, {"1"}}},
        {"blanks kept", " a , b \n", {{" a ", " b "}}},
        {"one column with an empty row", "a\n\n2\n", {{"a"}, {""}, {"2"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        CsvTable table;
        std::string error;
        ASSERT_TRUE(csv_parse(c.text, table, error)) << c.name << ": " << error;
        EXPECT_EQ(table.records, c.records) << c.name;
    }
}

TEST(Csv, NamesTheLineOfEachFault) {
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"ragged row", "a,b\n1,2\n3\n", "line 3: has 1 fields, the first line has 2"},
        {"too many fields", "a\n1,2\n", "line 2: has 2 fields, the first line has 1"},
        {"unterminated quote", "a\n\"1\n2\n", "line 2: a quoted field is not closed"},
        {"text after closing quote", "a\n\"1\"x\n", "line 2: text after a closing quote"},
        {"quote inside unquoted field", "a\n1\"2\n", "line 2: a quote inside an unquoted field"},
        {"ragged after a quoted line end", "a,b\n\"1\n\",2\n3\n", "line 4: has 1 fields, the first line has 2"},
    };
    for (const auto& c : cases) {
        CsvTable table;
        std::string error;
        EXPECT_FALSE(csv_parse(c.text, table, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(table.records.empty()) << c.name << ": nothing is returned";
    }
}

TEST(Csv, LinesRecordWhereEachRecordStarts) {
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse("a\n\"1\n2\"\n3\n", table, error));
    EXPECT_EQ(table.lines, (std::vector<int>{1, 2, 4}));
}

TEST(Csv, WrittenFieldsReadBackUnchanged) {
    CsvRecord fields = {"\xEF\xBB\xBFmark", "plain", "com,ma", "quo\"te", "line\r\nend", " padded ", "", "'red", "1e-300"};
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse(csv_line(fields) + csv_line(fields), table, error)) << error;
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0], fields);
    EXPECT_EQ(csv_line({"a", "b"}), "a,b\r\n");
    EXPECT_EQ(csv_field("x\"y"), "\"x\"\"y\"");
}

}  // namespace
