// Fuzzes the RFC 4180 reader of batch tables. Whatever it accepts has
// records of one width, and written back with the writer it reads back to
// the same records; whatever it refuses, it refuses with a reason that
// names the line and returns nothing. Read as a stream from a file, with
// a line cap, it gives the same records, or stops at the same fault or at
// a line past the cap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/csv.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "csv reader: %s\n", what);
    std::abort();
}

// The same text through a file, 64 bytes a line at most.
void check_stream(const std::string& text, const CsvTable& table, bool parsed) {
    constexpr size_t CAP = 64;
    std::FILE* file = std::tmpfile();
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    CsvReader reader(file, CAP);
    CsvRecord record;
    std::string error;
    size_t count = 0;
    int result;
    while ((result = reader.next(record, error)) == CSV_RECORD) {
        check(count < table.records.size() || !parsed, "no more records than the text has");
        if (parsed) check(record == table.records[count] && reader.line() == table.lines[count], "the same record");
        ++count;
    }
    std::fclose(file);
    if (result == CSV_END) {
        check(parsed && count == table.records.size(), "the stream ends where the text does");
    } else {
        check(error.rfind("line ", 0) == 0, "a stream's refusal names its line");
        check(!parsed || error.find("longer than 64 bytes") != std::string::npos, "only the cap stops a good text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    CsvTable table;
    std::string error;
    bool parsed = csv_parse(text, table, error);
    check_stream(text, table, parsed);
    if (!parsed) {
        check(error.rfind("line ", 0) == 0, "a refusal names its line");
        check(table.records.empty(), "a refused file returns nothing");
        return 0;
    }
    check(table.records.size() == table.lines.size(), "one line number per record");
    std::string written;
    for (const auto& record : table.records) {
        check(record.size() == table.records[0].size(), "records of one width");
        written += csv_line(record);
    }
    CsvTable again;
    check(csv_parse(written, again, error), "what the writer wrote reads back");
    check(again.records == table.records, "and reads back to the same records");
    return 0;
}
