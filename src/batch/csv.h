// Comma-separated values as RFC 4180 has them.
//
// Records end in CR LF or LF; fields are separated by commas; a field in
// double quotes may hold commas, line ends and doubled quotes. A UTF-8 byte
// order mark at the start is skipped, and the line end after the last
// record is optional. The reader is strict: a quote inside an unquoted
// field, text after a closing quote, an unterminated quoted field or a
// record whose field count differs from the first record's is an error that
// names the line, and nothing of the file is returned then.
#pragma once

#include <string>
#include <vector>

using CsvRecord = std::vector<std::string>;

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
