// The lines of the explanation, from the statuses, the marks and the
// iterative solver's report the last solve left.
#include "engine/solver/explanation.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/format.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/eval/kernel.h"
#include "engine/eval/tolerance.h"
#include "engine/model/sheet.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/direct.h"
#include "engine/solver/indeterminate.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solve_record.h"
#include "engine/solver/trust_region.h"

namespace {

using Lines = std::vector<std::string>;

// The interface the explanation being built is read in.
ExplainFace face = FACE_SCREEN;
// Reads the interface that explain_last_solve stores at its start, so every helper below words its
// advice for the same reader; before any explanation it is the screen.
bool in_batch() { return face == FACE_BATCH; }

// Callers that build text from the row, such as rule_line, use the result without a null check, so
// they must pass a slot known to hold a row.
const RuleRow* rule_at(int slot) { return static_cast<const RuleRow*>(sheet_get_row(rule_sheet, slot)); }

// A null row counts as inactive, so for_each_rule passes over empty slots as well as comments and
// unparsed rows.
bool is_active(const RuleRow* row) { return row && row->status != RULE_COMMENT && row->status != RULE_UNPARSED; }

// Both open statuses count: a plain rule left unsatisfied and a conditional rule whose IF
// condition stayed undecided. Error codes are positive and are reported by explain_failed instead.
bool is_unsatisfied(const RuleRow* row) {
    return row && (row->status == RULE_UNSATISFIED || row->status == RULE_UNDETERMINED);
}

// Only trailing spaces are dropped; leading and inner spaces stay, and a buffer of nothing but
// spaces gives an empty string.
std::string trimmed(const unsigned char* data, int length) {
    while (length > 0 && data[length - 1] == ' ') --length;
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

// A null buffer gives the empty string, so a row or name without text prints as nothing rather
// than failing.
std::string text_of(const TextBuffer* b) { return b ? trimmed(b->data, b->length) : std::string(); }

// Only a variable with no name object prints as "(unnamed)"; a name whose text is missing or blank
// prints as an empty string.
std::string name_of(const Variable* var) { return var->name ? text_of(var->name->text) : std::string("(unnamed)"); }

// The status as the rule sheet's Status column shows it.
std::string status_of(int code) {
    // Positive codes are errors, and "> " is put before their text as the sheet's column shows it.
    // When no buffer can be had, the bare code is returned without that prefix.
    TextBuffer* b = text_create(64);
    if (!b) return std::to_string(code);
    if (code > 0) text_append(b, "> ");
    status_text(code, b);
    std::string s = text_of(b);
    text_free(b);
    return s;
}

// A number as the sheets' formatter writes it in 12 columns.
std::string number_text(double x) {
    // When no buffer can be had, printf's %.10g stands in for the sheets' formatter. Otherwise the
    // 12-column field's leading padding is stripped below; a result that is all spaces is returned
    // unchanged.
    TextBuffer* b = text_create(16);
    if (!b) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", x);
        return buffer;
    }
    format_number(b, 12, &full_format, x);
    std::string s = text_of(b);
    text_free(b);
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? s : s.substr(first);
}

// Only exactly 1 takes the singular: counted(1, "rule", "rules") is "1 rule", while 0 and 2 give
// "0 rules" and "2 rules".
std::string counted(int n, const char* singular, const char* plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// 0 to 9 become words and anything else, including negatives, stays in digits: 3 gives "three", 12
// gives "12".
std::string number_word(int n) {
    static const char* const words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return n >= 0 && n < 10 ? words[n] : std::to_string(n);
}

// Names are joined with ", " in the order given; an empty list gives an empty string.
std::string joined(const std::vector<const Variable*>& vars) {
    std::string s;
    for (const Variable* var : vars) s += (s.empty() ? "" : ", ") + name_of(var);
    return s;
}

// Slots count from 0 and the user counts rules from 1, so slot 3 prints as "Rule 4: " followed by
// the rule's trimmed text.
std::string rule_line(int slot) { return "Rule " + std::to_string(slot + 1) + ": " + text_of(rule_at(slot)->text); }

// Where each variable's Value stands in the list ordered_variables made
// last (every explanation starts from a fresh list), so that finding a
// rule's variables does not search twenty thousand variables per rule.
std::unordered_map<const Value*, std::vector<size_t>> value_positions;

// The variables in the order a user sees them: the variable sheet's rows,
// then variables the rules name that are no longer on the sheet.
std::vector<const Variable*> ordered_variables() {
    std::vector<const Variable*> vars;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i)
        if (auto* var = static_cast<const Variable*>(sheet_get_row(variable_sheet, i))) vars.push_back(var);
    // The set does two jobs: it holds the sheet's variables so that for_each_variable adds only
    // those missing from the sheet, and it keeps each Variable to one place in the list.
    std::unordered_set<const Variable*> listed(vars.begin(), vars.end());
    for_each_variable([&vars, &listed](const Variable* var) {
        if (listed.insert(var).second) vars.push_back(var);
    });
    // Several variables can share one Value, so each key keeps every position where it occurs;
    // they are ascending because i only grows.
    value_positions.clear();
    for (size_t i = 0; i < vars.size(); ++i) value_positions[vars[i]->value].push_back(i);
    return vars;
}

// The first place of the variable in that list.
size_t position_of(const Variable* var) {
    // A variable whose Value is not in the map gets the largest size_t, so such variables sort
    // after all the others in explain_unknowns.
    auto found = value_positions.find(var->value);
    return found == value_positions.end() ? static_cast<size_t>(-1) : found->second.front();
}

// Every node's result and every operand are pushed as they stand, repeats included; rule_variables
// removes the repeats.
void collect_values(const RuleNode* first, std::vector<const Value*>& values) {
    for (const RuleNode* node = first; node; node = node->next) {
        values.push_back(node->result);
        for (int i = 0; i < node->operandCount; ++i) values.push_back(node->operands[i]);
    }
}

// The variables a rule names (condition and body) for which `test` holds, in
// the order of `all`.
template <class Test>
std::vector<const Variable*> rule_variables(const RuleRow* row, const std::vector<const Variable*>& all, Test test) {
    std::vector<const Value*> values;
    if (row->condition) collect_values(row->condition->nodes, values);
    collect_values(row->compiled, values);
    std::unordered_set<const Value*> seen;
    std::vector<size_t> places;
    for (const Value* value : values) {
        // A Value used by several nodes would otherwise add its positions once per use and list
        // its variables more than once.
        if (!seen.insert(value).second) continue;
        auto found = value_positions.find(value);
        if (found != value_positions.end()) places.insert(places.end(), found->second.begin(), found->second.end());
    }
    // Sorting the positions puts the variables back in the order of ordered_variables, whatever
    // order the nodes named them in.
    std::sort(places.begin(), places.end());
    std::vector<const Variable*> found;
    for (size_t place : places)
        if (const Variable* var = all[place]; test(var->value)) found.push_back(var);
    return found;
}

bool is_unknown(const Value* v) { return !value_known(v); }

template <class Visit>
void for_each_rule(Visit visit) {
    // The rule sheet is recounted on each call, and slots are visited in ascending order, active
    // rows only.
    int last = sheet_recount(rule_sheet);
    for (int slot = 0; slot <= last; ++slot)
        if (const RuleRow* row = rule_at(slot); is_active(row)) visit(slot, row);
}

// The outcome of a solve that just ended with `result`.
int classify(int result) {
    bool unsatisfied = false;
    for_each_rule([&](int, const RuleRow* row) {
        if (is_unsatisfied(row)) unsatisfied = true;
    });
    // A result of 1 only means no rule failed: one unsatisfied rule or one kept guess makes it
    // incomplete. Any other result is the iteration limit only when the iteration ran and reached
    // it, else a failure of the rules.
    if (result == 1) return unsatisfied || last_solve_kept_a_guess() ? OUTCOME_INCOMPLETE : OUTCOME_SOLVED;
    if (last_iteration.ran && last_iteration.limitReached) return OUTCOME_ITERATION_LIMIT;
    return OUTCOME_RULES_FAILED;
}

// ---- Solved ----

void explain_solved(Lines& lines) {
    int satisfied = 0, active = 0;
    for_each_rule([&](int, const RuleRow* row) {
        ++active;
        if (row->status == RULE_SATISFIED) ++satisfied;
    });
    // A model with no active rules at all is reported as solved, with no counts.
    if (active == 0) {
        lines.push_back("Solved: the model has no rules to solve.");
        return;
    }
    // The rules solved by iteration are the distinct satisfied slots among the residuals; find
    // keeps a slot with two entries (real and imaginary parts) from counting twice. With 10
    // satisfied and residual slots 3, 3, 7, the line reads "8 rules directly, 2 by iteration".
    int by_iteration = 0;
    if (last_iteration.ran) {
        std::vector<int> slots;
        for (int i = 0; i < last_iteration.residualCount; ++i) {
            int slot = last_iteration.ruleSlot[i];
            const RuleRow* row = rule_at(slot);
            if (row && row->status == RULE_SATISFIED && std::find(slots.begin(), slots.end(), slot) == slots.end())
                slots.push_back(slot);
        }
        by_iteration = static_cast<int>(slots.size());
    }
    std::string line = "Solved: " + counted(satisfied - by_iteration, "rule", "rules") + " directly, " +
                       std::to_string(by_iteration) + " by iteration";
    if (by_iteration > 0) line += " (" + counted(last_iteration.iterations, "iteration", "iterations") + ")";
    lines.push_back(line + ".");
}

// ---- Unknowns left ----

std::string unknowns_advice(int unknowns, int rules, const std::vector<const Variable*>& names) {
    // For 3 unknowns in 2 rules the head reads "3 unknowns in 2 unsatisfied rules: ".
    std::string head = counted(unknowns, "unknown", "unknowns") + " in " +
                       counted(rules, "unsatisfied rule", "unsatisfied rules") + ": ";
    std::string who = names.size() == 1 ? name_of(names[0]) : "one of " + joined(names);
    // In batch mode the options that give them.
    std::string name = names.size() == 1 ? name_of(names[0]) : std::string("NAME");
    std::string set = in_batch() ? " (--set " + name + "=VALUE)" : "";
    std::string guess = in_batch() ? " (--guess " + name + "=VALUE)" : "";
    // More unknowns than rules holding them means some need values, not guesses: 3 unknowns x, y,
    // z in 2 rules ask to "give one of x, y, z a value, or a guess", and 4 in 2 ask to "give two
    // of ... values". Otherwise a guess is asked for.
    if (unknowns > rules) {
        int missing = unknowns - rules;
        if (missing == 1) return head + "give " + who + " a value" + set + ", or a guess" + guess;
        return head + "give " + number_word(missing) + " of " + joined(names) + " values" + set + ", or guesses" +
               guess;
    }
    return head + "give " + who + " a guess" + guess;
}

// The rule's variables with the values they had, those at zero first (they
// make the indeterminate forms): "i = 0".
std::string values_at(const RuleRow* row, const std::vector<const Variable*>& all) {
    // Only known values are considered, minus those whose kind is 100. If any is near zero by
    // approx_zero, only those are shown; otherwise every known one is, in variable order.
    auto known = rule_variables(row, all, [](const Value* v) { return value_known(v) && value_kind(v) != 100; });
    std::vector<const Variable*> zero;
    for (const Variable* var : known)
        if (approx_zero(var->value->number)) zero.push_back(var);
    const auto& shown = zero.empty() ? known : zero;
    std::string s;
    for (const Variable* var : shown) s += (s.empty() ? "" : ", ") + name_of(var) + " = " + number_text(var->value->number);
    return s;
}

// "Rule 4: 0/0 at i = 0; the rule cannot be checked there." for a rule whose
// check ended in an indeterminate form; nothing otherwise.
std::string indeterminate_line(int slot, const RuleRow* row, const std::vector<const Variable*>& all) {
    int code = indeterminate_code_of(row);
    // A code of 0 means the rule's check did not end in an indeterminate form, and no line is
    // made; with no values to show, the " at" part is left out.
    if (code == 0) return {};
    std::string at = values_at(row, all);
    return "Rule " + std::to_string(slot + 1) + ": " + indeterminate_form(code) + (at.empty() ? "" : " at " + at) +
           "; the rule cannot be checked there.";
}

// The unknown variables, the unsatisfied rules that hold them, and what to
// give next. Nothing when no rule is unsatisfied.
void explain_unknowns(Lines& lines) {
    // value_positions is rebuilt here first, so the position_of calls in the sort below see this
    // explanation's list.
    std::vector<const Variable*> all = ordered_variables();
    std::vector<const Variable*> unknown;
    std::unordered_set<const Variable*> unknown_seen;
    std::vector<int> slots;
    // Counts only the unsatisfied rules that hold an unknown; these are the rule count
    // unknowns_advice compares with the unknowns.
    int holding = 0;
    for_each_rule([&](int slot, const RuleRow* row) {
        if (!is_unsatisfied(row)) return;
        slots.push_back(slot);
        auto here = rule_variables(row, all, is_unknown);
        if (!here.empty()) ++holding;
        for (const Variable* var : here)
            if (unknown_seen.insert(var).second) unknown.push_back(var);
    });
    if (slots.empty()) return;
    // Each rule's variables are already ordered, but the union over several rules is not, so it is
    // sorted again by first position.
    std::sort(unknown.begin(), unknown.end(),
              [](const Variable* a, const Variable* b) { return position_of(a) < position_of(b); });
    if (!unknown.empty()) lines.push_back("Still unknown: " + joined(unknown) + ".");
    lines.push_back(slots.size() == 1 ? "The unsatisfied rule:" : "The unsatisfied rules:");
    bool indeterminate = false;
    for (int slot : slots) {
        const RuleRow* row = rule_at(slot);
        lines.push_back(rule_line(slot));
        auto here = rule_variables(row, all, is_unknown);
        std::string detail = "  " + status_of(row->status);
        if (!here.empty()) detail += "; unknown: " + joined(here);
        lines.push_back(detail);
        std::string form = indeterminate_line(slot, row, all);
        if (!form.empty()) lines.push_back(form);
        indeterminate = indeterminate || !form.empty();
    }
    // The note on indeterminate forms is given once, after all the rules, however many of them
    // showed one.
    if (indeterminate)
        lines.push_back("Any value fits an indeterminate form, so it proves nothing: give the rule values "
                        "where it can be computed, or leave one of its values unknown.");
    if (unknown.empty()) {
        // With no unknowns left, an indeterminate form already explains the rules; without one,
        // the line says only that they could not be completed.
        if (!indeterminate) lines.push_back("Every value these rules use is known, yet they could not be completed.");
        return;
    }
    lines.push_back(unknowns_advice(static_cast<int>(unknown.size()), holding, unknown) + ".");
    if (in_batch())
        lines.push_back("A value is --set NAME=VALUE; a guess, where the iteration starts, is --guess NAME=VALUE.");
    else
        lines.push_back("A guess is G in the Status column with a value in Input, or a First Guess on "
                        "the variable's subsheet (>).");
}

// "rate kept its first guess 5: no rule determines it; give rate or payment a
// value." for the reported guess j, naming the values that moved with it.
std::string kept_guess_line(int j, const std::vector<const Variable*>& all) {
    const Value* value = last_iteration.guess[static_cast<size_t>(j)];
    // The rows in movedWith are searched with binary_search, so they must be sorted ascending.
    const std::vector<int32_t>& moved_rows = last_iteration.movedWith[static_cast<size_t>(j)];
    const Variable* guessed = nullptr;
    std::vector<const Variable*> moved;
    int last = sheet_recount(variable_sheet);
    // The variable-sheet row whose Value is the guess becomes `guessed` (the last such row when
    // several share it); other rows listed in movedWith become the values that moved with it.
    for (int i = 0; i <= last; ++i) {
        auto* var = static_cast<const Variable*>(sheet_get_row(variable_sheet, i));
        if (!var) continue;
        if (var->value == value) guessed = var;
        else if (std::binary_search(moved_rows.begin(), moved_rows.end(), i)) moved.push_back(var);
    }
    // A guessed variable that is not on the sheet is looked for among every variable; if none has
    // the Value, the guess gets no line.
    if (!guessed) {
        for (const Variable* var : all)
            if (var->value == value) guessed = var;
        if (!guessed) return {};
    }
    moved.insert(moved.begin(), guessed);
    // One name is given alone, two are joined by "or", and more read "one of a, b, c": rate with
    // payment gives "give rate or payment a value".
    std::string who = moved.size() == 1   ? name_of(guessed)
                      : moved.size() == 2 ? name_of(moved[0]) + " or " + name_of(moved[1])
                                          : "one of " + joined(moved);
    std::string line = name_of(guessed) + " kept its " + (guessed->firstGuess ? "first guess " : "guess ") +
                       number_text(value->number) + ": no rule determines it; give " + who + " a value";
    if (in_batch()) line += moved.size() == 1 ? " (--set " + name_of(guessed) + "=VALUE)" : " (--set NAME=VALUE)";
    return line + ".";
}

void explain_kept_guesses(Lines& lines) {
    std::vector<const Variable*> all = ordered_variables();
    // Only guesses with origin GUESS_KEPT get a line, and one whose variable cannot be found is
    // skipped.
    for (int j = 0; j < last_iteration.guessCount; ++j)
        if (last_iteration.origin[j] == GUESS_KEPT)
            if (std::string line = kept_guess_line(j, all); !line.empty()) lines.push_back(line);
}

void explain_incomplete(Lines& lines) {
    bool unsatisfied = false;
    for_each_rule([&](int, const RuleRow* row) {
        if (is_unsatisfied(row)) unsatisfied = true;
    });
    // With no unsatisfied rule, classify can only have called the solve incomplete because a guess
    // was kept; the kept guesses are listed in both cases.
    if (unsatisfied) {
        lines.push_back("Incomplete: the rules could not find every value.");
        explain_unknowns(lines);
    } else {
        lines.push_back("Incomplete: a guess that no rule determines is not an answer.");
    }
    explain_kept_guesses(lines);
}

// ---- Failed rules ----

int count_guesses() {
    // Only rows of the variable sheet are counted, so a guessed variable that is no longer on the
    // sheet is not in the number.
    int n = 0;
    int last = sheet_recount(variable_sheet);
    for (int i = 0; i <= last; ++i) {
        auto* var = static_cast<const Variable*>(sheet_get_row(variable_sheet, i));
        if (var && var->value->type == VALUE_GUESS) ++n;
    }
    return n;
}

bool is_marked_overdefined(const Value* v) { return v->type == VALUE_OVERDEFINED || v->type == VALUE_OVERDEFINED_INPUT; }
bool is_known(const Value* v) { return value_known(v); }

// What to do about a failure with this code, given the rules that show it.
std::string failure_advice(int code, const std::vector<int>& slots, const std::vector<const Variable*>& all) {
    // The advice is read from the first rule with this code; slots is never empty, since the code
    // was collected from a rule that has it.
    const RuleRow* first = rule_at(slots.front());
    switch (code) {
    case ERR_INCONSISTENT: {
        // The overdefined marks are the ones mark_rule_values left on the failed rule's values, so
        // this names the variables that disagree.
        auto over = rule_variables(first, all, is_marked_overdefined);
        if (over.empty()) return "Its values disagree: give one input fewer, or correct the values.";
        return joined(over) + (over.size() == 1 ? " is" : " are") +
               " overdefined: the inputs and rules give values that disagree. Give one input fewer, or correct "
               "the values.";
    }
    case ERR_TOO_MANY_GUESSES:
        return counted(count_guesses(), "guess", "guesses") + " but only " +
               counted(static_cast<int>(slots.size()), "rule", "rules") + " to iterate: give fewer guesses.";
    case ERR_DEPENDENCY:
        return "The guesses cannot be found apart from each other: give fewer guesses, or guess other "
               "variables.";
    case ERR_OUT_OF_MEMORY:
        return "Memory ran out while iterating: delete rows you no longer need and solve again.";
    case ERR_BOOLEAN:
        return "Its IF condition gave a value other than 0 (false) or 1 (true).";
    default: {
        auto known = rule_variables(first, all, is_known);
        if (known.empty()) return "The rule cannot be computed with these values.";
        return "The rule cannot be computed with these values: check " + joined(known) + ".";
    }
    }
}

void explain_failed(Lines& lines) {
    std::vector<const Variable*> all = ordered_variables();
    std::vector<int> codes;
    // Each failing rule gets its own two lines, while codes keeps each distinct status once, in
    // the order first seen, for the advice below.
    for_each_rule([&](int slot, const RuleRow* row) {
        if (row->status <= 0) return;
        lines.push_back("Rule " + std::to_string(slot + 1) + " failed: " + status_of(row->status));
        lines.push_back("  " + text_of(row->text));
        if (std::find(codes.begin(), codes.end(), row->status) == codes.end()) codes.push_back(row->status);
    });
    for (int code : codes) {
        std::vector<int> slots;
        for_each_rule([&](int slot, const RuleRow* row) {
            if (row->status == code) slots.push_back(slot);
        });
        lines.push_back(failure_advice(code, slots, all));
    }
    // A break leaves no rule with an error status, because note_rule_error resets every rule for
    // it; last_rule_error is then the only trace.
    if (!codes.empty()) return;
    if (last_rule_error == ERR_ABORTED) {
        lines.push_back("The solve was stopped with the break key; nothing was computed.");
        if (!in_batch()) lines.push_back("Press F9 to solve again.");
        return;
    }
    // With no rule left holding an error and no break, the unknowns explanation is all that can
    // still be shown.
    lines.push_back("The solve failed, and no rule kept the reason.");
    explain_unknowns(lines);
}

// ---- Iteration limit ----

void explain_iteration_limit(Lines& lines) {
    lines.push_back("The iteration stopped at its limit of " +
                    counted(last_iteration.iterations, "iteration", "iterations") + " without converging.");
    if (last_iteration.residualCount > 0) lines.push_back("Last residuals (left side minus right side):");
    for (int i = 0; i < last_iteration.residualCount; ++i) {
        int slot = last_iteration.ruleSlot[i];
        const RuleRow* row = rule_at(slot);
        // An imaginary entry follows its real part and is printed with it, so it is skipped on its
        // own, as is a slot with no row.
        if (!row || last_iteration.imaginary[i]) continue;
        lines.push_back(rule_line(slot));
        // A real part whose next entry is imaginary is shown as a pair in parentheses, real part
        // first, instead of a single number.
        bool complex = i + 1 < last_iteration.residualCount && last_iteration.imaginary[i + 1];
        std::string line = "  residual ";
        if (complex) {
            line += "(";
            line += number_text(last_iteration.residual[i]);
            line += ", ";
            line += number_text(last_iteration.residual[i + 1]);
            line += ")";
        } else {
            line += number_text(last_iteration.residual[i]);
        }
        lines.push_back(line);
    }
    lines.push_back("Give the guesses values nearer a solution, or check that the rules have one.");
    // The advice to try the robust iteration is left out when it is already on.
    if (robust_iteration) return;
    if (in_batch())
        lines.push_back("Or try the robust iteration: --robust, or the line R: Y in ZAVRIN.CFG.");
    else
        lines.push_back("Or turn on the robust iteration: the line R: Y in ZAVRIN.CFG, then start again.");
}

}  // namespace

const char* outcome_name(int outcome) {
    switch (outcome) {
    case OUTCOME_SOLVED: return "solved";
    case OUTCOME_RULES_FAILED: return "failed";
    case OUTCOME_INCOMPLETE: return "incomplete";
    case OUTCOME_ITERATION_LIMIT: return "iteration limit";
    // Any outcome not named above, including OUTCOME_NOT_SOLVED, reads "not solved".
    default: return "not solved";
    }
}

bool last_solve_kept_a_guess() {
    for (int j = 0; j < last_iteration.guessCount; ++j)
        if (last_iteration.origin[j] == GUESS_KEPT) return true;
    return false;
}

Explanation explain_last_solve(ExplainFace reader) {
    // The interface is stored before anything is built, since in_batch is read deep inside the
    // helpers.
    face = reader;
    Explanation e{last_solve.solved ? last_solve.outcome : int{OUTCOME_NOT_SOLVED}, false, {}};
    if (e.outcome == OUTCOME_NOT_SOLVED) {
        e.lines = {"The model has not been solved yet.", "Press F9 to solve it; F8 then explains the result."};
        return e;
    }
    // A record whose fingerprint no longer matches the model explains nothing of its stale solve.
    e.stale = solve_record_stale();
    if (e.stale) {
        e.lines = {"The model has changed since the last solve.", "Press F9 first; F8 then explains that solve."};
        return e;
    }
    switch (e.outcome) {
    case OUTCOME_SOLVED: explain_solved(e.lines); break;
    case OUTCOME_INCOMPLETE: explain_incomplete(e.lines); break;
    case OUTCOME_ITERATION_LIMIT: explain_iteration_limit(e.lines); break;
    default: explain_failed(e.lines); break;
    }
    // A solve by blocks that stopped at the structure or at a block, or that
    // succeeded, says so in its own words; an incomplete one adds its blocks.
    std::vector<std::string> blocks = block_explanation(in_batch());
    // A solve by blocks that stopped at the structure or at a block, or that solved, replaces the
    // general lines with its own. Its lines are appended otherwise, and when the solve did not go
    // by blocks they are empty.
    bool stopped = last_blocks.failed >= 0 || !last_blocks.over.empty() || !last_blocks.under.empty();
    // Rules with an undecided IF condition mean the model was iterated whole, so the general lines
    // stay first.
    bool whole = !last_blocks.conditions.empty();  // iterated whole: its own explanation stands
    if (!whole && (stopped || e.outcome == OUTCOME_SOLVED) && !blocks.empty())
        e.lines = blocks;
    else
        e.lines.insert(e.lines.end(), blocks.begin(), blocks.end());
    return e;
}

bool last_solve_needs_explaining() {
    // Only a fresh record with an outcome other than solved needs explaining; a model never solved
    // does not.
    return last_solve.solved && last_solve.outcome != OUTCOME_SOLVED && !solve_record_stale();
}

void solve_record_begin() {
    // Clearing both reports and last_rule_error before each solve keeps an earlier solve's break
    // or blocks out of this one's explanation.
    iteration_report_clear();
    block_report_clear();
    last_rule_error = 0;
}

void solve_record_end(int result) {
    last_solve.solved = 1;
    // Any result other than 1 is stored as 0. classify reads the rules' statuses and the iteration
    // report as they stand, so this must run right after the solve; the fingerprint lets staleness
    // be checked later.
    last_solve.result = static_cast<int16_t>(result == 1 ? 1 : 0);
    last_solve.outcome = static_cast<int16_t>(classify(last_solve.result));
    last_solve.fingerprint = model_fingerprint();
}

// A value-initialized record replaces the last one, so the next explanation starts from the
// record's defaults.
void solve_record_reset() { last_solve = SolveRecord{}; }
