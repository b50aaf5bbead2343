// Comma-separated values as RFC 4180 has them.
//
// Records end in CR LF or LF; fields are separated by commas; a field in
// double quotes may hold commas, line ends and doubled quotes. A UTF-8 byte
// order mark at the start is skipped, and the line end after the last
// record is optional. The reader is strict: a quote inside an unquoted
// field, text after a closing quote, an unterminated quoted field or a
// record whose field count differs from the first record's is an error that
// names the line, and nothing of the file is returned then.
//
// CsvReader gives the records one at a time from a file (a table of any
// length in bounded memory) or from a text; a record longer than its cap is
// an error, so that no input (/dev/zero, a runaway producer) can take the
// memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

using CsvRecord = std::vector<std::string>;

enum CsvResult : int { CSV_RECORD = 1, CSV_END = 0, CSV_ERROR = -1 };

class CsvReader {
public:
    // Reads from the open file (not owned; read from where it stands).
    CsvReader(std::FILE* file, size_t max_record_bytes);
    // Reads the text (not copied: it must outlive the reader).
    CsvReader(const std::string& text, size_t max_record_bytes);

    // The next record: CSV_RECORD, CSV_END when the input is used up, or
    // CSV_ERROR with a one-line reason in `error` ("line 3: ..."), after
    // which the reader gives nothing more.
    int next(CsvRecord& record, std::string& error);
    // The line on which the last record read starts (from 1).
    int line() const { return record_line_; }
    // True when the last record read ended with the input, not a line end.
    bool cut_short() const { return cut_short_; }

private:
    int peek(size_t ahead = 0);
    void advance(size_t count = 1);
    bool take_line_end();
    bool refill(size_t ahead);
    bool read_quoted(std::string& field, std::string& error);
    bool read_fields(CsvRecord& record, std::string& error);
    bool over_cap(std::string& error);

    std::FILE* file_ = nullptr;
    std::string buffer_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    size_t max_record_bytes_;
    size_t record_bytes_ = 0;
    size_t fields_ = 0;  // the first record's field count, 0 before it
    int line_ = 1;
    int record_line_ = 0;
    bool started_ = false;
    bool failed_ = false;
    bool cut_short_ = false;
};

struct CsvTable {
    std::vector<CsvRecord> records;  // the first is the header when there is one
    std::vector<int> lines;          // the line on which each record starts (from 1)
};

// Parses the whole text. Returns true, or false with a one-line reason in
// `error` ("line 3: ...").
bool csv_parse(const std::string& text, CsvTable& table, std::string& error);

// One field as written: quoted when it holds a comma, a quote, a line end,
// a blank at either end, or starts with a byte order mark; quotes doubled.
std::string csv_field(const std::string& field);

// The fields joined by commas, ended with CR LF.
std::string csv_line(const CsvRecord& fields);
// The same, appended to `out`.
void append_csv_line(std::string& out, const CsvRecord& fields);
