// Whether a model file fits the sheets' row limits, read before anything
// of it is loaded.
//
// While large models are off, a file whose records would take rows past a
// sheet's limit (16 rules, 32 rows elsewhere) is refused whole, so that the
// model in memory stays as it was instead of taking part of the file. The
// check walks the file's sections and records the way the reader does and
// works out the row each record would take: its own number when the sheet
// was empty at the section's start, else the row after the last one (a
// variable record whose name is already listed keeping its own row). It
// reads each line once and keeps only the names of listed variables, so it
// stays linear in the file's size. It does not look at the break key: the
// load that follows does, from its first line.
#include <string>
#include <unordered_set>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/storage/model_file.h"
#include "engine/storage/model_internal.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"

namespace {

// The name a variable record's name line gives, as the reader takes it;
// empty when it is no valid name (the record then stays unnamed).
std::string record_name(TextBuffer* line) {
    text_trim_left(line);
    line->cursor = 0;
    text_trim_right(line);
    if (line->length == 0) return {};
    int valid = is_valid_name(line);
    line->cursor = 0;
    if (!valid) return {};
    return std::string(reinterpret_cast<const char*>(line->data), static_cast<std::size_t>(line->length));
}

std::unordered_set<std::string> listed_names() {
    std::unordered_set<std::string> names;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* v = static_cast<const Variable*>(sheet_get_row(variable_sheet, i));
        if (v && v->name)
            names.emplace(reinterpret_cast<const char*>(v->name->text->data), static_cast<std::size_t>(v->name->text->length));
    }
    return names;
}

struct SheetScan {
    Sheet* sheet;
    int last;  // the last row the sheet would hold so far
};

class SizeCheck {
public:
    explicit SizeCheck(ModelReader* reader) : reader_(reader) {
        for (Sheet* sheet : {variable_sheet, unit_sheet, rule_sheet}) scans_[count_++] = {sheet, sheet_recount(sheet)};
    }

    // True when every record fits its sheet's limit.
    bool run() {
        while (next()) {
            int first = line_first(reader_);
            if (first == '=') {
                if (SheetScan* scan = scan_of(line_second(reader_)); scan && !section(scan)) return false;
            } else if (first == ':') {
                if (!next()) return true;
            } else if (first == '%') {
                return true;
            }
        }
        return true;
    }

private:
    void hold() { reader_hold(reader_); }

    // The reader's reader_next and reader_hold, without polling the break key.
    int next() {
        if (reader_->held) {
            reader_->held = 0;
            reader_->line->cursor = 0;
            return 1;
        }
        if (reader_->ended) return 0;
        FileHandle* file = reader_->file;
        TextBuffer* line = reader_->line;
        while (file->error == FILE_ERR_LINE_TOO_LONG) file_read_line(file, line->data, line->capacity);
        line->cursor = 0;
        line->length = static_cast<int16_t>(file_read_line(file, line->data, line->capacity));
        if (file->error != FILE_ERR_NONE && file->error != FILE_ERR_LINE_TOO_LONG) {
            reader_->ended = 1;
            return 0;
        }
        return 1;
    }

    SheetScan* scan_of(int letter) {
        Sheet* sheet = letter ? find_sheet(letter) : nullptr;
        for (int i = 0; i < count_; ++i)
            if (sheet && scans_[i].sheet == sheet) return &scans_[i];
        return nullptr;
    }

    // One section's records; false when one would pass the limit.
    bool section(SheetScan* scan) {
        bool merging = scan->last >= 0;
        int limit = row_limit(scan->sheet);
        while (next()) {
            int first = line_first(reader_);
            if (first == '=' || first == '%') {
                hold();
                return true;
            }
            if (first != '#') return true;  // the reader stops here
            reader_->line->cursor = 1;
            int found = 0;
            int number = read_decimal(reader_->line, &found);
            if (found && number > 0) {
                int index = merging ? merged_row(scan) : number - 1;
                if (index >= limit) {
                    load_stopped_sheet = scan->sheet;
                    return false;
                }
                if (index > scan->last) scan->last = index;
            }
            skip_fields();
        }
        return true;
    }

    // The row a merged record takes (see the reader's merged_row).
    int merged_row(SheetScan* scan) {
        int index = scan->last + 1;
        if (scan->sheet != variable_sheet || !next()) return index;
        if (line_first(reader_) != ':' || line_second(reader_) != 'n' ||
            !all_blank(reader_->line->data + 2, reader_->line->data + reader_->line->length)) {
            hold();
            return index;
        }
        if (!next()) return index;
        std::string name = record_name(reader_->line);
        if (name.empty()) return index;
        if (!names_loaded_) {
            names_ = listed_names();
            names_loaded_ = true;
        }
        // A name already listed keeps its row; a new one is listed at `index`.
        return names_.insert(name).second ? index : -1;
    }

    // The field pairs up to the next record, section or window line.
    void skip_fields() {
        while (next()) {
            int first = line_first(reader_);
            if (first == '#' || first == '=' || first == '%') {
                hold();
                return;
            }
            if (first == ':' && !next()) return;
        }
    }

    ModelReader* reader_;
    SheetScan scans_[3];
    int count_ = 0;
    std::unordered_set<std::string> names_;
    bool names_loaded_ = false;
};

}  // namespace

int model_fits_limits(ModelReader* reader) { return SizeCheck(reader).run() ? 1 : 0; }
