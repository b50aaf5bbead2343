// The RFC 4180 reader and writer of batch mode.
#include <gtest/gtest.h>

#include <cstdio>

#include "batch/csv.h"
#include "batch/quoted.h"

namespace {

struct GoodCase {
    const char* name;
    std::string text;
    std::vector<CsvRecord> records;
};

// Each case is parsed into a fresh table. ASSERT stops the whole test at the first text the parser
// rejects and prints that case's name and the parser's message. The empty text must give zero
// records, not one empty record. In the one-column case "a\n\n2\n", the blank line is a record
// holding one empty field.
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
    // The cases carry no index, so c.name is what identifies a failing one in the output.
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

// The fields cover what csv_line must quote: comma, quote, CR LF, blanks, an empty field and a
// leading byte order mark. The reader drops a mark at the very start of the text, as the good
// cases show. So the first field only reads back unchanged if csv_line writes it in a form the
// reader does not take for a mark.
TEST(Csv, WrittenFieldsReadBackUnchanged) {
    CsvRecord fields = {"\xEF\xBB\xBFmark", "plain", "com,ma", "quo\"te", "line\r\nend", " padded ", "", "'red", "1e-300"};
    CsvTable table;
    std::string error;
    // Two copies are joined so that the first CR LF must act as a record separator, and only the
    // first record is compared.
    ASSERT_TRUE(csv_parse(csv_line(fields) + csv_line(fields), table, error)) << error;
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0], fields);
    // csv_line ends each line with CR LF and leaves plain fields unquoted.
    EXPECT_EQ(csv_line({"a", "b"}), "a,b\r\n");
    // A quote inside a field is doubled and the whole field is wrapped in quotes.
    EXPECT_EQ(csv_field("x\"y"), "\"x\"\"y\"");
}

// The records a reader gives from a file, and how it ended.
struct Streamed {
    std::vector<CsvRecord> records;
    // The value of reader.line() taken just after each record.
    std::vector<int> lines;
    // The value of next that stopped the loop: CSV_END or CSV_ERROR.
    int end;
    std::string error;
    // Taken after each record, so it holds the state of the last record read.
    bool cut_short;
};

// Writes text to a temporary file and rewinds it, because fwrite leaves the position at the end.
// It then reads the file back through a CsvReader whose line limit is cap bytes, until next
// returns anything but CSV_RECORD.
Streamed stream(const std::string& text, size_t cap) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    CsvReader reader(file, cap);
    Streamed s;
    CsvRecord record;
    // s.error is only shown in failure messages; on CSV_END it is expected to carry nothing
    // useful.
    while ((s.end = reader.next(record, s.error)) == CSV_RECORD) {
        s.records.push_back(record);
        s.lines.push_back(reader.line());
        s.cut_short = reader.cut_short();
    }
    std::fclose(file);
    return s;
}

TEST(Csv, AFileStreamsTheSameRecordsAsTheText) {
    // Past the reader's 64 KiB pieces, with a CR LF and a doubled quote
    // split across them.
    std::string text = "a,b\r\n";
    while (text.size() < 200000) text += "\"q\"\"x\",2\r\n";
    // The loop stops at 200005 bytes: a 5-byte header plus 20000 rows of 10 bytes. A quoted field
    // with a line feed then ends the text. Every line stays far below the cap of 100.
    text += "\"last\nline\",9\r\n";
    CsvTable table;
    std::string error;
    ASSERT_TRUE(csv_parse(text, table, error)) << error;
    // The text is read in pieces from the file and compared with the one-shot csv_parse, records
    // and start lines both. The final CR LF means the last record is not cut short.
    Streamed s = stream(text, 100);
    EXPECT_EQ(s.end, CSV_END) << s.error;
    EXPECT_EQ(s.records, table.records);
    EXPECT_EQ(s.lines, table.lines);
    EXPECT_FALSE(s.cut_short);
}

TEST(Csv, ALineLongerThanTheCapIsAnError) {
    Streamed s = stream("a\n" + std::string(101, '1') + "\n2\n", 100);
    EXPECT_EQ(s.end, CSV_ERROR);
    EXPECT_EQ(s.error, "line 2: longer than 100 bytes, the most a line may hold");
    EXPECT_EQ(s.records.size(), 1u);
    // The reader gives nothing more after an error.
    std::FILE* file = std::tmpfile();
    std::fputs("a\n\"1\"x\n2\n", file);
    std::rewind(file);
    CsvReader reader(file, 100);
    CsvRecord record;
    std::string error;
    EXPECT_EQ(reader.next(record, error), CSV_RECORD);
    EXPECT_EQ(reader.next(record, error), CSV_ERROR);
    EXPECT_EQ(reader.next(record, error), CSV_ERROR) << "not the row after the fault";
    std::fclose(file);
    // A line of exactly the cap, its line end included, is read.
    EXPECT_EQ(stream("a\n" + std::string(99, '1') + "\n", 100).end, CSV_END);
    // A quoted field cannot run on past it either.
    EXPECT_EQ(stream("a\n\"" + std::string(500, '\n'), 100).error,
              "line 2: longer than 100 bytes, the most a line may hold");
    // Nor can an endless line of NUL bytes (/dev/zero).
    EXPECT_EQ(stream(std::string(5000, '\0'), 100).error, "line 1: longer than 100 bytes, the most a line may hold");
}

// cut_short is set when the last record ends at the end of the file with no line end, including
// when that record is a closing quoted field. A final CR LF leaves it false.
TEST(Csv, ALastLineWithoutALineEndIsReadAndMarked) {
    Streamed s = stream("a,b\n20,4", 100);
    EXPECT_EQ(s.end, CSV_END);
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[1], (CsvRecord{"20", "4"}));
    EXPECT_TRUE(s.cut_short);
    EXPECT_FALSE(stream("a,b\n20,4\r\n", 100).cut_short);
    EXPECT_TRUE(stream("a\n\"20\"", 100).cut_short);
}

TEST(Csv, InputIsQuotedSafelyInMessages) {
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"1.5", "1.5"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\rb", "a\\rb"},
        {std::string("x\0y", 3), "x\\0y"},
        {"tab\there\n", "tab\\there\\n"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},            // a C1 control (CSI) in UTF-8
        {"\xff\xfe", "\\xff\\xfe"},                    // not UTF-8
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},  // UTF-8 text stays
        {"\xc2\xa0|\xe0\xa0\x80|\xf0\x90\x80\x80", "\xc2\xa0|\xe0\xa0\x80|\xf0\x90\x80\x80"},  // the first of each length
        {"\xc1\xbf|\xe0\x9f\xbf|\xed\xa0\x80", "\\xc1\\xbf|\\xe0\\x9f\\xbf|\\xed\\xa0\\x80"},   // overlong, surrogate
        {std::string(40, '7'), std::string(40, '7')},
        {std::string(41, '7'), std::string(40, '7') + "\u2026"},
        {std::string(1 << 20, '7'), std::string(40, '7') + "\u2026"},
    };
    // The failure message prints the expected form, not the raw input, so a failing case never
    // writes control bytes to the terminal.
    for (const auto& c : cases) EXPECT_EQ(quoted_input(c.input), c.shown) << c.shown;
}

}  // namespace
