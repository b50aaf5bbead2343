// The over- and under-determined parts of a matched system and their wording.
#include "engine/solver/structure_diagnosis.h"

#include <algorithm>

namespace {

using Marks = std::vector<char>;

// From the free vertices on one side, follows "vertex, neighbour, the
// neighbour's match" and marks what it reaches on both sides.
void alternate(const Incidence& from, const std::vector<int>& matchOfFrom, const std::vector<int>& matchOfTo,
               Marks& reachedFrom, Marks& reachedTo) {
    std::vector<int> queue;
    for (int v = 0; v < from.rules; ++v)
        if (matchOfFrom[static_cast<size_t>(v)] < 0) {
            reachedFrom[static_cast<size_t>(v)] = 1;
            queue.push_back(v);
        }
    // Breadth-first: the queue is read while it grows. A vertex is marked before it is pushed, so
    // each `from` vertex enters once and the loop ends after at most from.rules entries.
    for (size_t head = 0; head < queue.size(); ++head) {
        int v = queue[head];
        for (int k = from.start[static_cast<size_t>(v)]; k < from.start[static_cast<size_t>(v) + 1]; ++k) {
            int w = from.unknown[static_cast<size_t>(k)];
            // A `to` vertex that is already marked has already been followed through its match, so
            // each one is expanded only once.
            if (reachedTo[static_cast<size_t>(w)]) continue;
            reachedTo[static_cast<size_t>(w)] = 1;
            int back = matchOfTo[static_cast<size_t>(w)];
            // A negative match means w has no partner, so the path stops at w. Otherwise the path
            // goes on through w's matched vertex on the `from` side.
            if (back >= 0 && !reachedFrom[static_cast<size_t>(back)]) {
                reachedFrom[static_cast<size_t>(back)] = 1;
                queue.push_back(back);
            }
        }
    }
}

// The connected pieces of the marked vertices of `from` (each with the
// marked neighbours it reaches), seen from `from`'s side.
std::vector<StructuralPart> pieces(const Incidence& from, const Incidence& to, const Marks& markedFrom,
                                   const Marks& markedTo, bool fromIsRules) {
    std::vector<StructuralPart> parts;
    Marks seenFrom(markedFrom.size(), 0), seenTo(markedTo.size(), 0);
    // Each marked `from` vertex not yet seen starts a new piece. The search then crosses both
    // sides but only ever touches marked vertices.
    for (int start = 0; start < from.rules; ++start) {
        if (!markedFrom[static_cast<size_t>(start)] || seenFrom[static_cast<size_t>(start)]) continue;
        std::vector<int> a{start}, b;
        seenFrom[static_cast<size_t>(start)] = 1;
        for (size_t head = 0; head < a.size(); ++head) {
            int v = a[head];
            for (int k = from.start[static_cast<size_t>(v)]; k < from.start[static_cast<size_t>(v) + 1]; ++k) {
                int w = from.unknown[static_cast<size_t>(k)];
                if (!markedTo[static_cast<size_t>(w)] || seenTo[static_cast<size_t>(w)]) continue;
                seenTo[static_cast<size_t>(w)] = 1;
                b.push_back(w);
                // Here `to` (the other orientation) gives every marked `from` vertex that holds w,
                // not only w's match. This makes a piece the whole connected part of the marked
                // vertices rather than one alternating tree.
                for (int j = to.start[static_cast<size_t>(w)]; j < to.start[static_cast<size_t>(w) + 1]; ++j) {
                    int x = to.unknown[static_cast<size_t>(j)];
                    if (markedFrom[static_cast<size_t>(x)] && !seenFrom[static_cast<size_t>(x)]) {
                        seenFrom[static_cast<size_t>(x)] = 1;
                        a.push_back(x);
                    }
                }
            }
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // A part always lists rules first. When `from` is the unknowns' side, a holds unknowns and
        // b holds rules, so the two are swapped.
        parts.push_back(fromIsRules ? StructuralPart{a, b} : StructuralPart{b, a});
    }
    return parts;
}

const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// For example, word(3) gives "three" and word(12) gives "12". A negative count is printed as its
// digits.
std::string word(int n) { return n >= 0 && n < 10 ? kWords[n] : std::to_string(n); }

std::string times(int n) { return n == 2 ? "twice" : n == 1 ? "once" : word(n) + " times"; }

// For example, {4, 7, 9} gives "Rules 4, 7 and 9", while {3} gives "Rule 3".
std::string rules_named(const std::vector<int>& rules) {
    std::vector<std::string> numbers;
    for (int r : rules) numbers.push_back(std::to_string(r));
    return (rules.size() == 1 ? "Rule " : "Rules ") + listed(numbers);
}

std::string comma_list(const std::vector<std::string>& items) {
    std::string s;
    // A separator goes before every item except the first, so {"a", "b", "c"} gives "a, b, c" with
    // no "and".
    for (const auto& item : items) s += (s.empty() ? "" : ", ") + item;
    return s;
}

}  // namespace

StructuralDiagnosis diagnose_structure(const Incidence& g, const Matching& m) {
    // The transposed incidence lists the rules of each unknown, which the paths that start from
    // unmatched unknowns need.
    Incidence t = incidence_transposed(g);
    StructuralDiagnosis d;
    Marks overRules(static_cast<size_t>(g.rules), 0), overUnknowns(static_cast<size_t>(g.unknowns), 0);
    alternate(g, m.unknownOf, m.ruleOf, overRules, overUnknowns);
    Marks underUnknowns(static_cast<size_t>(g.unknowns), 0), underRules(static_cast<size_t>(g.rules), 0);
    // In this orientation m.ruleOf is indexed by unknown, so the unknowns without a rule are the
    // ones the search starts from.
    alternate(t, m.ruleOf, m.unknownOf, underUnknowns, underRules);
    d.over = pieces(g, t, overRules, overUnknowns, true);
    d.under = pieces(t, g, underUnknowns, underRules, false);
    d.wellDetermined.assign(static_cast<size_t>(g.rules), 0);
    // A rule is well-determined when neither search reached it.
    for (int r = 0; r < g.rules; ++r)
        d.wellDetermined[static_cast<size_t>(r)] = !overRules[static_cast<size_t>(r)] && !underRules[static_cast<size_t>(r)];
    return d;
}

std::string listed(const std::vector<std::string>& items) {
    // An empty list gives an empty string, and one item is returned without "and".
    if (items.empty()) return {};
    if (items.size() == 1) return items[0];
    std::vector<std::string> head(items.begin(), items.end() - 1);
    return comma_list(head) + " and " + items.back();
}

std::string over_determined_line(const std::vector<int>& rules, const std::vector<std::string>& names) {
    // For example, rules {4, 7, 9} with names x and y give an excess of 1 and the count "three
    // times", so the line ends "one of them is redundant or contradicts the others."
    int excess = static_cast<int>(rules.size()) - static_cast<int>(names.size());
    std::string line = rules_named(rules) + " determine " + listed(names) + " " + times(static_cast<int>(rules.size()));
    // An excess of 0 or less is also worded as one.
    if (excess <= 1) return line + ": one of them is redundant or contradicts the others.";
    return line + ": " + word(excess) + " of them are redundant or contradict the others.";
}

std::string under_determined_line(const std::vector<int>& rules, const std::vector<std::string>& names, bool batch) {
    // For example, Rule 3 with names a and b gives missing = 1 and the line "Rule 3 holds a and b,
    // one unknown more than it can determine: give one of a, b a value."
    int missing = static_cast<int>(names.size()) - static_cast<int>(rules.size());
    std::string line = rules_named(rules) + (rules.size() == 1 ? " holds " : " hold ") + listed(names) + ", " +
                       (missing == 1 ? "one unknown" : word(missing) + " unknowns") + " more than " +
                       (rules.size() == 1 ? "it" : "they") + " can determine: give ";
    // With a single name, that name is asked for directly, as in "give x a value".
    if (names.size() == 1)
        line += names[0] + " a value";
    else if (missing <= 1)
        line += "one of " + comma_list(names) + " a value";
    else
        line += word(missing) + " of " + comma_list(names) + " values";
    if (batch) line += " (--set NAME=VALUE)";
    return line + ".";
}
