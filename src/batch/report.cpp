// Reading the solved model off the sheets (see report.h).
#include "batch/report.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "batch/csv.h"
#include "batch/session.h"
#include "engine/core/messages.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/model/field_ops.h"
#include "engine/model/sheet.h"
#include "engine/model/sheet_lines.h"
#include "engine/rules/graph.h"
#include "engine/solver/block_newton.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/explanation.h"
#include "engine/solver/iterative.h"
#include "engine/system/cp437.h"
#include "engine/units/convert.h"

namespace {

constexpr int LINE_BYTES = 256;
constexpr int MSG_INPUT = 98;
constexpr int MSG_OUTPUT = 99;
constexpr int MSG_UNDEFINED = 100;

// A field's text as its draw composes it without a width limit.
std::string drawn(FieldDraw draw, void* row) {
    TextBuffer* b = text_create(LINE_BYTES);
    if (!b) return {};
    draw(row, b, -1);
    std::string text = session_utf8(b->data, b->length);
    text_free(b);
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string name_text(const NameEntry* name) { return name ? session_utf8(name->text->data, name->text->length) : ""; }

// Composes the title line, the header line, then each row from 0 to the recount's last, reusing
// one buffer; each line loses its trailing spaces before terminal_text converts it.
void append_sheet_lines(std::string& out, Sheet* sheet, bool utf8) {
    SheetView view{};
    view.sheet = sheet;
    view.headerLines = 1;
    TextBuffer* line = text_create(LINE_BYTES);
    if (!line) return;
    auto emit = [&] {
        int length = line->length;
        while (length > 0 && line->data[length - 1] == ' ') --length;
        out += terminal_text(std::string(reinterpret_cast<const char*>(line->data), length), utf8);
        out += '\n';
    };
    compose_title_line(&view, line);
    emit();
    compose_header_line(&view, line);
    emit();
    int last = sheet_recount(sheet);
    for (int row = 0; row <= last; ++row) {
        compose_row_line(&view, row, line);
        emit();
    }
    text_free(line);
}

// The word for a value the Status column leaves blank: "Input",
// "Output" or "Undefined".
std::string message_word(int type) {
    // The word is chosen by the value's type: computed or residual is output, any type below
    // VALUE_UNKNOWN is input, and the rest undefined.
    int number = type == VALUE_COMPUTED || type == VALUE_RESIDUAL ? MSG_OUTPUT
                 : type < VALUE_UNKNOWN                            ? MSG_INPUT
                                                                   : MSG_UNDEFINED;
    const char* text = message_string(number);
    return session_utf8(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

// In JSON an unknown value is null, a symbolic one a string and the rest a number.
nlohmann::ordered_json json_value(const VariableReport& v) {
    if (!v.known) return nullptr;
    if (v.symbolic) return v.symbol;
    return v.number;
}

}  // namespace

// In the ASCII branch printable ASCII bytes pass through, while control bytes and bytes from 0x80
// up go through cp437_to_ascii.
std::string terminal_text(const std::string& cp437, bool utf8) {
    if (utf8) return cp437_to_utf8(reinterpret_cast<const uint8_t*>(cp437.data()), static_cast<int>(cp437.size()));
    std::string out;
    for (unsigned char c : cp437) out += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : cp437_to_ascii(c);
    return out;
}

// Any other number, zero among them, takes to_chars' shortest form, which reads back to the same
// double: 2.5 gives "2.5", 1e20 gives "1e+20".
std::string number_text(double number) {
    char buffer[64];
    // A whole number below 1e15 in plain digits (200000, not 2e+05): every
    // such number is exact in a double, so the digits read back to it.
    bool plain = number == std::trunc(number) && std::fabs(number) < 1e15 && number != 0.0;
    auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
                        : std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

namespace {

// The value of a report: known, symbolic, the number in the display unit.
// Returns the unit the number is in.
const NameEntry* report_value(Variable* v, VariableReport& r) {
    // The reported unit is the display unit when the variable has one, otherwise the calculation
    // unit.
    const NameEntry* unit = v->displayUnit ? v->displayUnit : v->calculationUnit;
    r.known = value_known(v->value);
    if (r.known && value_kind(v->value) == 100) {
        r.symbolic = true;
        r.symbol = name_text(value_symbol(v->value));
    } else if (r.known) {
        r.number = v->value->number;
        // When the conversion fails, the unit reported falls back to the calculation unit.
        if (!convert_units(&r.number, v->calculationUnit, v->displayUnit)) unit = v->calculationUnit;
    }
    return unit;
}

}  // namespace

namespace {

// The row (from 1) of the first failed rule whose values include each
// value of a failed rule; built once per report, so that a report of many
// variables does not search the rules once for each.
std::unordered_map<const Value*, int> failed_rules() {
    // Rows whose status is above 0 count as failed; both the condition's nodes and the compiled
    // nodes give their result and operand values.
    std::unordered_map<const Value*, int> rows;
    int last = sheet_recount(rule_sheet);
    for (int slot = 0; slot <= last; ++slot) {
        auto* row = static_cast<const RuleRow*>(sheet_get_row(rule_sheet, slot));
        if (!row || row->status <= 0) continue;
        for (const RuleNode* list : {row->condition ? row->condition->nodes : nullptr, row->compiled})
            for (const RuleNode* node = list; node; node = node->next) {
                // emplace keeps an existing entry, so a value shared by two failed rules maps to
                // the earlier row: slots 2 and 5 give row 3.
                rows.emplace(node->result, slot + 1);
                for (int i = 0; i < node->operandCount; ++i) rows.emplace(node->operands[i], slot + 1);
            }
    }
    return rows;
}

// 0 means no failed rule; rows are counted from 1, so 0 is never a row.
int failed_rule_of(const Value* value, const std::unordered_map<const Value*, int>& rows) {
    auto found = rows.find(value);
    return found == rows.end() ? 0 : found->second;
}

VariableReport report_with(Variable* v, const std::unordered_map<const Value*, int>& failed) {
    VariableReport r;
    r.name = name_text(v->name);
    r.status = drawn(draw_variable_status, v);
    // A status the Status column leaves blank is given as a word instead, so every report has a
    // status.
    if (r.status.empty()) r.status = message_word(v->value->type);
    r.comment = v->comment ? session_utf8(v->comment->data, v->comment->length) : "";
    r.unit = name_text(report_value(v, r));
    r.origin = value_origin(v);
    r.failedRule = failed_rule_of(v->value, failed);
    return r;
}

}  // namespace

std::string value_origin(Variable* v) {
    // A guess's origin from the last solve takes precedence over the value's type.
    switch (guess_origin(v->value)) {
    case GUESS_KEPT: return "kept guess";
    case GUESS_ITERATED: return "iterated guess";
    case GUESS_COMPUTED: return "computed";
    default: break;
    }
    switch (v->value->type) {
    case VALUE_CONSTANT:
    case VALUE_INPUT:
    case VALUE_OVERDEFINED_INPUT: return "input";
    case VALUE_GUESS: return "guess";
    case VALUE_COMPUTED:
    case VALUE_OVERDEFINED: return "computed";
    default: return "unknown";
    }
}

// Builds the whole failed-rule map for one variable, so it costs as much as a full report.
VariableReport report_variable(Variable* v) { return report_with(v, failed_rules()); }

std::vector<VariableReport> report_variables() {
    std::vector<VariableReport> out;
    auto failed = failed_rules();
    for (Variable* v : session_variables()) out.push_back(report_with(v, failed));
    return out;
}

std::string variable_name(const Variable* v) { return name_text(v->name); }

std::vector<RuleReport> report_rules() {
    std::vector<RuleReport> out;
    int last = sheet_recount(rule_sheet);
    for (int slot = 0; slot <= last; ++slot) {
        void* row = sheet_get_row(rule_sheet, slot);
        if (!row) continue;
        // Rows are numbered by slot from 1, so an empty slot is skipped and still leaves a gap in
        // the numbers.
        out.push_back({slot + 1, drawn(draw_rule_status, row), drawn(draw_rule_text, row)});
    }
    return out;
}

std::string value_cell(const VariableReport& v) {
    if (!v.known) return {};
    // A symbolic value gets a leading quote ("'abc"), which is how a table cell tells a symbol
    // from a number.
    if (v.symbolic) return "'" + v.symbol;
    return number_text(v.number);
}

std::string value_cell(Variable* v) {
    VariableReport r;
    report_value(v, r);
    return value_cell(r);
}

std::string text_report(bool utf8) {
    std::string out;
    append_sheet_lines(out, variable_sheet, utf8);
    out += '\n';
    append_sheet_lines(out, rule_sheet, utf8);
    return out;
}

// complete needs both a solved outcome and no unparsed rule; with no unparsed rule the explanation
// is returned as it was.
BatchResult batch_result() {
    BatchResult r;
    r.explanation = explain_last_solve(FACE_BATCH);
    r.unparsed = session_unparsed_rules();
    r.complete = r.explanation.outcome == OUTCOME_SOLVED && r.unparsed.empty();
    if (r.unparsed.empty()) return r;
    // A solve that left rules out is not reported as solved.
    if (r.explanation.outcome == OUTCOME_SOLVED) r.explanation.outcome = OUTCOME_INCOMPLETE;
    // In front, in code page 437 as the explanation's lines are.
    std::vector<std::string> lines;
    for (const auto& u : r.unparsed) {
        std::string line = "Rule " + std::to_string(u.row) + " did not parse and took no part in the solve: " +
                           u.text + (u.message.empty() ? "" : " (" + u.message + ")");
        // The lines are converted to code page 437, since the explanation's lines are in it and
        // terminal_text converts them all later.
        lines.push_back(session_cp437(line));
    }
    lines.insert(lines.end(), r.explanation.lines.begin(), r.explanation.lines.end());
    r.explanation.lines = lines;
    return r;
}

std::string csv_report() {
    // The rule column is empty for a variable that no failed rule touches.
    std::string out = csv_line({"name", "status", "value", "unit", "comment", "origin", "rule"});
    for (const auto& v : report_variables())
        out += csv_line({v.name, v.status, value_cell(v), v.unit, v.comment, v.origin,
                         v.failedRule ? std::to_string(v.failedRule) : std::string()});
    return out;
}

namespace {

// The elements of a large array, each dumped on its own and indented as
// the whole document's dump would indent them: a model of ten thousand
// variables never holds them all as JSON values at once. "[]" when empty.
template <class Items, class Make>
std::string json_array_text(const Items& items, Make make) {
    // Each element is dumped with an indent of 2 and four more spaces after each of its line
    // breaks, which puts it at the depth it has in the document's dump of indent 2.
    if (items.empty()) return "[]";
    std::string text = "[\n";
    bool first = true;
    for (const auto& item : items) {
        std::string element = make(item).dump(2);
        text += first ? "    " : ",\n    ";
        first = false;
        for (char c : element) {
            text += c;
            if (c == '\n') text += "    ";
        }
    }
    return text + "\n  ]";
}

nlohmann::ordered_json json_names(const std::vector<const Variable*>& vars) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const Variable* v : vars) names.push_back(name_text(v->name));
    return names;
}

nlohmann::ordered_json json_rows(const std::vector<int>& slots) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int slot : slots) rows.push_back(slot + 1);
    return rows;
}

// The structure a solve by blocks found: the ill-posed parts and the blocks
// it iterated (with the one that failed), each with its figures.
nlohmann::ordered_json json_blocks() {
    auto parts = [](const std::vector<BlockPart>& list) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const BlockPart& p : list) out.push_back({{"rules", json_rows(p.slots)}, {"variables", json_names(p.variables)}});
        return out;
    };
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (size_t i = 0; i < last_blocks.blocks.size(); ++i) {
        const BlockEntry& b = last_blocks.blocks[i];
        // Blocks solved by the inverse method are left out unless one is the failed block; blocks
        // are numbered from 1 among all blocks, so the left-out ones leave gaps.
        if (b.method == BLOCK_INVERSE && static_cast<int>(i) != last_blocks.failed) continue;
        blocks.push_back({{"block", i + 1},
                          {"rules", json_rows(b.slots)},
                          {"unknowns", json_names(b.unknowns)},
                          {"method", block_method_name(b.method)},
                          {"iterations", b.iterations},
                          {"residual", b.residual},
                          {"ms", b.seconds * 1000.0},
                          {"solved", static_cast<int>(i) != last_blocks.failed}});
    }
    // failedBlock is null when no block failed, else its number from 1.
    return {{"overDetermined", parts(last_blocks.over)},
            {"underDetermined", parts(last_blocks.under)},
            {"blockCount", last_blocks.blocks.size()},
            {"failedBlock", last_blocks.failed >= 0 ? nlohmann::ordered_json(last_blocks.failed + 1) : nlohmann::ordered_json()},
            {"iteratedBlocks", blocks}};
}

}  // namespace

std::string json_report(const BatchResult& result) {
    const Explanation& explanation = result.explanation;
    std::string variables = json_array_text(report_variables(), [](const VariableReport& v) {
        return nlohmann::ordered_json{{"name", v.name},
                                      {"status", v.status},
                                      {"value", json_value(v)},
                                      {"unit", v.unit},
                                      {"comment", v.comment},
                                      {"origin", v.origin},
                                      {"rule", v.failedRule ? nlohmann::ordered_json(v.failedRule) : nlohmann::ordered_json()}};
    });
    std::string rules = json_array_text(report_rules(), [](const RuleReport& r) {
        return nlohmann::ordered_json{{"row", r.row}, {"status", r.status}, {"text", r.text}};
    });
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    // The explanation's lines are converted from code page 437 to UTF-8 for JSON.
    for (const auto& line : explanation.lines) lines.push_back(terminal_text(line, true));
    nlohmann::ordered_json unparsed = nlohmann::ordered_json::array();
    for (const auto& u : result.unparsed)
        unparsed.push_back({{"row", u.row}, {"text", u.text}, {"message", u.message}});
    // variables and rules are null placeholders here, spliced with the texts built above after the
    // dump.
    nlohmann::ordered_json out = {{"outcome", outcome_name(explanation.outcome)},
                          {"explanation", lines},
                          {"unparsed", unparsed},
                          {"variables", nullptr},
                          {"rules", nullptr}};
    // blocks is added after rules, so the two placeholders stay next to each other in the dump and
    // the text searched for below stays whole.
    if (last_blocks.ran) out["blocks"] = json_blocks();
    // The two large arrays go where the dump has their places (a key's
    // quotes inside a string value are escaped, and the blocks' own keys
    // are indented deeper, so this text is unique).
    std::string text = out.dump(2);
    // This must match dump(2) exactly: two spaces before each key and null for each placeholder.
    const std::string variables_at = "\n  \"variables\": null,\n  \"rules\": null";
    std::size_t at = text.find(variables_at);
    text.replace(at, variables_at.size(), "\n  \"variables\": " + variables + ",\n  \"rules\": " + rules);
    return text + "\n";
}
