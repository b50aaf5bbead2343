// The RFC 4180 reader and writer (see csv.h).
#include "batch/csv.h"

namespace {

struct Reader {
    const std::string& text;
    size_t at = 0;
    int line = 1;

    bool done() const { return at >= text.size(); }
    char peek() const { return text[at]; }
    // True at a record end (CR LF or LF), which is consumed.
    bool take_line_end() {
        if (at < text.size() && text[at] == '\n') {
            ++at;
            ++line;
            return true;
        }
        if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') {
            at += 2;
            ++line;
            return true;
        }
        return false;
    }
};

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool read_quoted(Reader& r, std::string& field, std::string& error) {
    int start_line = r.line;
    ++r.at;  // the opening quote
    for (;;) {
        if (r.done()) {
            error = at_line(start_line, "a quoted field is not closed");
            return false;
        }
        char c = r.peek();
        if (c == '"') {
            if (r.at + 1 < r.text.size() && r.text[r.at + 1] == '"') {
                field += '"';
                r.at += 2;
                continue;
            }
            ++r.at;
            return true;
        }
        if (c == '\n') ++r.line;
        field += c;
        ++r.at;
    }
}

// One record; the reader stands after its line end (or at the end).
bool read_record(Reader& r, CsvRecord& record, std::string& error) {
    for (;;) {
        std::string field;
        if (!r.done() && r.peek() == '"') {
            if (!read_quoted(r, field, error)) return false;
            if (!r.done() && r.peek() != ',' && !r.take_line_end()) {
                error = at_line(r.line, "text after a closing quote");
                return false;
            }
            record.push_back(field);
            if (r.done() || r.text[r.at - 1] == '\n') return true;
            ++r.at;  // the comma
            continue;
        }
        while (!r.done() && r.peek() != ',') {
            if (r.take_line_end()) {
                record.push_back(field);
                return true;
            }
            if (r.peek() == '"') {
                error = at_line(r.line, "a quote inside an unquoted field");
                return false;
            }
            field += r.peek();
            ++r.at;
        }
        record.push_back(field);
        if (r.done()) return true;
        ++r.at;  // the comma
    }
}

}  // namespace

bool csv_parse(const std::string& text, CsvTable& table, std::string& error) {
    table = CsvTable{};
    Reader r{text};
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) r.at = 3;
    while (!r.done()) {
        int line = r.line;
        CsvRecord record;
        if (!read_record(r, record, error)) {
            table = CsvTable{};
            return false;
        }
        if (!table.records.empty() && record.size() != table.records[0].size()) {
            error = at_line(line, "has " + std::to_string(record.size()) + " fields, the first line has " +
                                      std::to_string(table.records[0].size()));
            table = CsvTable{};
            return false;
        }
        table.records.push_back(std::move(record));
        table.lines.push_back(line);
    }
    return true;
}

std::string csv_field(const std::string& field) {
    // A field that starts like a byte order mark is quoted too, or the
    // reader would take it for one at the start of a file.
    bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ' || field.rfind("\xEF\xBB\xBF", 0) == 0);
    for (char c : field)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_line(const CsvRecord& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csv_field(fields[i]);
    }
    return out + "\r\n";
}
