// The lines that explain a solve by blocks: the ill-posed parts, the block
// that failed, or the blocks that were solved.
#include <cstdio>

#include "engine/core/text.h"
#include "engine/solver/block_newton.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/structure_diagnosis.h"

namespace {

// Only blocks not solved by BLOCK_INVERSE use up this cap, since the listing loop skips inverse
// blocks before counting them.
constexpr int SHOWN_BLOCKS = 8;  // the blocks listed after a solve that succeeded

// Returns the name with trailing blanks cut off, or "(unnamed)" when the variable has no name or
// the name has no text; a name made only of blanks becomes an empty string.
std::string name_of(const Variable* var) {
    if (!var->name || !var->name->text) return "(unnamed)";
    const TextBuffer* b = var->name->text;
    int length = b->length;
    while (length > 0 && b->data[length - 1] == ' ') --length;
    return std::string(reinterpret_cast<const char*>(b->data), static_cast<size_t>(length));
}

// Any count other than one takes a plural: 0 gives "0 iterations", 1 gives "1 iteration", 3 gives
// "3 iterations".
std::string counted(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

std::vector<std::string> names_of(const std::vector<const Variable*>& vars) {
    std::vector<std::string> names;
    for (const Variable* var : vars) names.push_back(name_of(var));
    return names;
}

// Turns zero-based slots into the one-based rule numbers shown to the user: slots {0, 4} give {1,
// 5}.
std::vector<int> numbers_of(const std::vector<int>& slots) {
    std::vector<int> numbers;
    for (int slot : slots) numbers.push_back(slot + 1);
    return numbers;
}

// "%.3g" keeps three significant digits and switches to exponent form for very small or large
// values, as in 2.1e-14.
std::string number(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", x);
    return buffer;
}

// The word depends on the slot count: a block with the single slot 2 is shown as "rule 3 for"
// followed by its unknowns.
std::string rules_and_unknowns(const BlockEntry& b) {
    std::vector<std::string> numbers;
    for (int n : numbers_of(b.slots)) numbers.push_back(std::to_string(n));
    return (b.slots.size() == 1 ? "rule " : "rules ") + listed(numbers) + " for " + listed(names_of(b.unknowns));
}

// "3 iterations, largest residual 2.1e-14, 0.05 ms"
std::string figures(const BlockEntry& b) {
    return counted(b.iterations, "iteration") + ", largest residual " + number(b.residual) + ", " + number(b.seconds * 1000.0) + " ms";
}

// Every failure code other than the two named here is reported as no convergence.
const char* failure_reason(int failure) {
    switch (failure) {
    case BLOCK_NOT_EVALUATED: return "a rule cannot be evaluated at the starting values";
    case BLOCK_SINGULAR: return "its rules cannot be solved apart from each other (singular Jacobian)";
    default: return "no convergence";
    }
}

// Every over-determined part is listed before any under-determined one, and only the
// under-determined lines depend on batch mode.
void explain_ill_posed(std::vector<std::string>& lines, bool batch) {
    lines.push_back("The model is ill-posed: nothing was iterated.");
    for (const BlockPart& p : last_blocks.over) lines.push_back(over_determined_line(numbers_of(p.slots), names_of(p.variables)));
    for (const BlockPart& p : last_blocks.under)
        lines.push_back(under_determined_line(numbers_of(p.slots), names_of(p.variables), batch));
}

// last_blocks.failed is the zero-based index of the failed block, so it also counts the blocks
// before it. Index 0 prints "Block 1" and no line about earlier blocks, 1 prints the singular
// line, and 3 prints "The 3 blocks before it kept their values."
void explain_failed_block(std::vector<std::string>& lines, bool batch) {
    const BlockEntry& b = last_blocks.blocks[static_cast<size_t>(last_blocks.failed)];
    lines.push_back("Block " + std::to_string(last_blocks.failed + 1) + " of the solve by blocks failed: " +
                    failure_reason(b.failure) + ".");
    lines.push_back("  " + rules_and_unknowns(b) + " (" + block_method_name(b.method) + ", " + figures(b) + ")");
    if (last_blocks.failed == 1) lines.push_back("The block before it kept its values.");
    if (last_blocks.failed > 1)
        lines.push_back("The " + std::to_string(last_blocks.failed) + " blocks before it kept their values.");
    // The advice names the failed block's unknowns. It points to the command-line guess in batch
    // mode and to the variable's subsheet otherwise.
    std::string advice = "Give " + listed(names_of(b.unknowns)) +
                         (b.unknowns.size() == 1 ? " a starting value" : " starting values") + " nearer a solution";
    advice += batch ? " (--guess NAME=VALUE)" : " (a First Guess on the variable's subsheet)";
    lines.push_back(advice + ", or check that the rules have one.");
}

// largest and byBlocks count rules over all blocks, inverse ones included, while iterated counts
// only the blocks whose method is not BLOCK_INVERSE.
void explain_solved_blocks(std::vector<std::string>& lines) {
    size_t largest = 0;
    int iterated = 0;
    for (const BlockEntry& b : last_blocks.blocks) {
        largest = std::max(largest, b.slots.size());
        if (b.method != BLOCK_INVERSE) ++iterated;
    }
    int n = static_cast<int>(last_blocks.blocks.size());
    int byBlocks = 0;
    for (const BlockEntry& b : last_blocks.blocks) byBlocks += static_cast<int>(b.slots.size());
    lines.push_back("Solved: " + counted(last_blocks.directRules, "rule") + " directly, " + counted(byBlocks, "rule") +
                    " by blocks (" + counted(n, "block") + ", the largest of " + counted(static_cast<int>(largest), "rule") +
                    "; " + std::to_string(iterated) + " iterated).");
    int shown = 0;
    // The loop stops once SHOWN_BLOCKS iterated blocks are listed. With 11 iterated blocks, the
    // first 8 are shown, followed by "... and 3 more iterated blocks."
    for (int i = 0; i < n && shown < SHOWN_BLOCKS; ++i) {
        const BlockEntry& b = last_blocks.blocks[static_cast<size_t>(i)];
        if (b.method == BLOCK_INVERSE) continue;
        ++shown;
        lines.push_back("Block " + std::to_string(i + 1) + ": " + rules_and_unknowns(b) + " (" +
                        block_method_name(b.method) + ", " + figures(b) + ")");
    }
    if (iterated > shown) lines.push_back("... and " + std::to_string(iterated - shown) + " more iterated blocks.");
}

}  // namespace

// Returns no lines when no solve by blocks ran. Otherwise it picks the first case that applies:
// conditions that depend on unknowns, then ill-posed parts, then a failed block, then solved
// blocks. When none applies, it adds nothing.
std::vector<std::string> block_explanation(bool batch) {
    std::vector<std::string> lines;
    if (!last_blocks.ran) return lines;
    // Conditions that depend on unknowns return at once, so their line is the only one in the
    // explanation.
    if (!last_blocks.conditions.empty()) {
        std::vector<std::string> numbers;
        for (int n : numbers_of(last_blocks.conditions)) numbers.push_back(std::to_string(n));
        lines.push_back(std::string(last_blocks.conditions.size() == 1 ? "The IF condition of rule " : "The IF conditions of rules ") +
                        listed(numbers) + " depend on unknowns: the whole model was iterated (robust iteration), not "
                        "by blocks.");
        return lines;
    }
    // Ill-posed parts take precedence over a failed block; a negative failed index with no blocks
    // leaves the list empty.
    if (!last_blocks.over.empty() || !last_blocks.under.empty())
        explain_ill_posed(lines, batch);
    else if (last_blocks.failed >= 0)
        explain_failed_block(lines, batch);
    else if (!last_blocks.blocks.empty())
        explain_solved_blocks(lines);
    return lines;
}
