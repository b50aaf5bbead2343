// The RFC 4180 reader and writer (see csv.h).
#include "batch/csv.h"

#include <cerrno>
#include <cstring>

namespace {

// Bytes read per fread; the buffer grows by this much at a time, and only while fewer than `ahead`
// + 1 bytes remain.
constexpr size_t READ_CHUNK = 65536;
// Outside 0..255, so it never equals a byte that peek returns.
constexpr int NONE = -1;  // peek past the end of the input

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

// data_ starts null and size_ zero, so the first peek calls refill.
CsvReader::CsvReader(std::FILE* file, size_t max_record_bytes) : file_(file), max_record_bytes_(max_record_bytes) {}

// file_ stays null, so refill always returns false and a peek past the text's end gives NONE.
CsvReader::CsvReader(const std::string& text, size_t max_record_bytes)
    : data_(text.data()), size_(text.size()), max_record_bytes_(max_record_bytes) {}

// Makes `ahead` + 1 bytes available from the read position, if the file
// has them; false at its end or on a read error (failed_ is then set).
bool CsvReader::refill(size_t ahead) {
    if (!file_) return false;
    // Consumed bytes are dropped first, so the buffer holds only what lies from the read position
    // on; memory stays bounded however long the file is.
    buffer_.erase(0, at_);
    at_ = 0;
    while (buffer_.size() <= ahead) {
        size_t had = buffer_.size();
        buffer_.resize(had + READ_CHUNK);
        size_t got = std::fread(buffer_.data() + had, 1, READ_CHUNK, file_);
        buffer_.resize(had + got);
        // A zero read is end of file or an error; next tells these apart with ferror.
        if (got == 0) break;
    }
    // resize may move the string's storage, so data_ and size_ are set again after every refill.
    data_ = buffer_.data();
    size_ = buffer_.size();
    return size_ > ahead;
}

int CsvReader::peek(size_t ahead) {
    if (at_ + ahead >= size_ && !refill(ahead)) return NONE;
    // Converted through unsigned char, so the byte-order-mark byte 0xEF compares as 239 and never
    // as a negative value that could meet NONE.
    return static_cast<unsigned char>(data_[at_ + ahead]);
}

void CsvReader::advance(size_t count) {
    at_ += count;
    // Every consumed byte counts toward the record's cap, quotes and line ends included.
    record_bytes_ += count;
}

// True at a record end (CR LF or LF), which is consumed.
bool CsvReader::take_line_end() {
    int c = peek();
    // A lone CR is not a line end: length 0 here, so it stays inside the field as an ordinary
    // byte.
    size_t length = c == '\n' ? 1 : (c == '\r' && peek(1) == '\n') ? 2 : 0;
    if (!length) return false;
    advance(length);
    ++line_;
    return true;
}

bool CsvReader::over_cap(std::string& error) {
    // Checked before each byte is consumed, so a record may reach exactly max_record_bytes_ bytes;
    // the message names the line on which the record began.
    if (record_bytes_ <= max_record_bytes_) return false;
    error = at_line(record_line_, "longer than " + std::to_string(max_record_bytes_) + " bytes, the most a line may hold");
    return true;
}

bool CsvReader::read_quoted(std::string& field, std::string& error) {
    // Kept so that an unclosed quote is reported where it opened, not at the end of the input.
    int start_line = line_;
    advance();  // the opening quote
    for (;;) {
        if (over_cap(error)) return false;
        int c = peek();
        if (c == NONE) {
            error = at_line(start_line, "a quoted field is not closed");
            return false;
        }
        if (c == '"') {
            advance();
            // A quote followed by anything but a second quote closes the field; a doubled quote
            // adds one quote and the field goes on.
            if (peek() != '"') return true;
            field += '"';
            advance();
            continue;
        }
        // A line end inside quotes belongs to the field but still advances line_, so later errors
        // name the right line.
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
        advance();
    }
}

bool CsvReader::read_fields(CsvRecord& record, std::string& error) {
    for (;;) {
        std::string field;
        // After a quoted field only a comma, a line end or the end of input may follow; the loop
        // below then consumes that separator and pushes the field.
        if (peek() == '"') {
            if (!read_quoted(field, error)) return false;
            int c = peek();
            if (c != NONE && c != ',' && c != '\r' && c != '\n') {
                error = at_line(line_, "text after a closing quote");
                return false;
            }
            // CR followed by anything but LF is text after the quote, since a lone CR is not a
            // line end.
            if (c == '\r' && peek(1) != '\n') {
                error = at_line(line_, "text after a closing quote");
                return false;
            }
        }
        for (;;) {
            if (over_cap(error)) return false;
            int c = peek();
            // End of input without a line end: the last field is kept and cut_short_ is set; "a,b"
            // gives two fields, cut short.
            if (c == NONE) {
                record.push_back(std::move(field));
                cut_short_ = true;
                return true;
            }
            if (c == ',') {
                advance();
                record.push_back(std::move(field));
                break;
            }
            if (take_line_end()) {
                record.push_back(std::move(field));
                return true;
            }
            // A quote is allowed only as a field's first byte; "ab\"c" is an error.
            if (c == '"') {
                error = at_line(line_, "a quote inside an unquoted field");
                return false;
            }
            field += static_cast<char>(c);
            advance();
        }
    }
}

int CsvReader::next(CsvRecord& record, std::string& error) {
    record.clear();
    if (failed_) {
        error = "the reading stopped at an earlier error";
        return CSV_ERROR;
    }
    if (!started_) {
        started_ = true;
        // The mark is skipped only before the first record, and by moving at_ directly, so it
        // never counts toward the record's cap.
        if (peek() == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) at_ += 3;
    }
    // At the end, ferror tells a read error apart from a normal end of file.
    if (peek() == NONE) {
        if (file_ && std::ferror(file_)) {
            error = at_line(line_, std::string("cannot be read: ") + std::strerror(errno));
            failed_ = true;
            return CSV_ERROR;
        }
        return CSV_END;
    }
    record_line_ = line_;
    record_bytes_ = 0;
    cut_short_ = false;
    bool ok = read_fields(record, error);
    if (ok && file_ && std::ferror(file_)) {
        error = at_line(line_, std::string("cannot be read: ") + std::strerror(errno));
        ok = false;
    }
    // The first record fixes the count; an empty line is one empty field, so after a three-field
    // header it reports "has 1 fields".
    if (ok && fields_ != 0 && record.size() != fields_) {
        error = at_line(record_line_, "has " + std::to_string(record.size()) + " fields, the first line has " +
                                          std::to_string(fields_));
        ok = false;
    }
    if (!ok) {
        // failed_ makes every later call return CSV_ERROR, and the partial record is not returned.
        failed_ = true;
        record.clear();
        return CSV_ERROR;
    }
    if (fields_ == 0) fields_ = record.size();
    return CSV_RECORD;
}

bool csv_parse(const std::string& text, CsvTable& table, std::string& error) {
    table = CsvTable{};
    // The cap is the text's whole size, so a record can never exceed it.
    CsvReader reader(text, text.size());
    CsvRecord record;
    int result;
    while ((result = reader.next(record, error)) == CSV_RECORD) {
        table.records.push_back(std::move(record));
        // The reader's line() is the start line of the record just read, which is how
        // CsvTable::lines is filled.
        table.lines.push_back(reader.line());
    }
    // On an error the table is emptied, so nothing of the text is returned.
    if (result == CSV_ERROR) table = CsvTable{};
    return result != CSV_ERROR;
}

namespace {

void append_field(std::string& out, const std::string& field) {
    // A field that starts like a byte order mark is quoted too, or the
    // reader would take it for one at the start of a file.
    bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ' || field.rfind("\xEF\xBB\xBF", 0) == 0);
    for (char c : field)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string csv_field(const std::string& field) {
    std::string out;
    append_field(out, field);
    return out;
}

std::string csv_line(const CsvRecord& fields) {
    std::string out;
    append_csv_line(out, fields);
    return out;
}

void append_csv_line(std::string& out, const CsvRecord& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        append_field(out, fields[i]);
    }
    out += "\r\n";
}
