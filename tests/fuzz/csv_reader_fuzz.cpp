// Fuzzes the RFC 4180 reader of batch tables. Whatever it accepts has
// records of one width, and written back with the writer it reads back to
// the same records; whatever it refuses, it refuses with a reason that
// names the line and returns nothing.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    CsvTable table;
    std::string error;
    if (!csv_parse(text, table, error)) {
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
