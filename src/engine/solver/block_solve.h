// Solving by blocks: no guesses to choose, and a diagnosis when a model is
// ill-posed.
//
// The direct solver runs first ("block 0"). What it leaves (the unsatisfied
// equations and their unknowns) is matched, rule to unknown; rules or
// unknowns the matching leaves over make the model over- or
// under-determined, which is reported before anything is iterated, and the
// solve fails. Otherwise the rules fall into blocks in the order they can be
// solved, and each block is solved to convergence before the next: a block
// of one rule by that rule's inverse routines where they can, else as any
// other block by Newton's method over its own unknowns (block_newton.h),
// evaluating only its own rules. Starting values are the variable's guess or
// First Guess where the user gave one, otherwise 1. A block that fails stops
// the solve there: the blocks before it keep their values, and the failing
// block is reported. When every block is solved, the direct solver runs once
// more with the values found held fixed: every rule is checked, so "solved"
// means every rule holds; the values found are then computed values
// (origin "computed").
//
// A model with rules whose IF condition the direct solver cannot decide has
// no fixed structure: such a rule counts or not as the unknowns move. It is
// iterated whole instead, by the robust iteration, with every unknown on
// the variable sheet as a guess starting from its starting value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variable.h"

struct BlockEntry {
    std::vector<int> slots;                 // rule-sheet slots, ascending
    std::vector<const Variable*> unknowns;  // in the rules' order
    int method = 0;                         // a BlockMethod
    int iterations = 0;
    double residual = 0.0;                  // the largest at the end
    double seconds = 0.0;
    int failure = 0;                        // a BlockFailure
};

struct BlockPart {
    std::vector<int> slots;
    std::vector<const Variable*> variables;
};

struct BlockReport {
    int16_t ran = 0;        // 1 when the last solve went by blocks
    int directRules = 0;    // rules the direct solver satisfied before the blocks
    std::vector<BlockPart> over, under;  // the structural diagnosis
    std::vector<BlockEntry> blocks;      // in solve order, up to the one that failed
    int failed = -1;        // index of the failing block, or -1
    double directSeconds = 0.0;          // block 0: the direct solver
    double structureSeconds = 0.0;       // the structure, matching and ordering
    double blocksSeconds = 0.0;          // every block
    double checkSeconds = 0.0;           // the final check of every rule
    // The rules whose IF condition the direct solver left undetermined: when
    // there are any, the whole model was iterated instead (robust iteration).
    std::vector<int> conditions;
    int16_t reused = 0;     // the structure of the solve before was used again
};

extern BlockReport last_blocks;

// The solve command's method when block_solving is set: 1 when the model was
// solved, 0 otherwise (the block report and the rules' statuses tell why).
int block_solve();

// Tables: between block_reuse_begin and block_reuse_end, the structure
// found by one solve is used again by the next while the same variables are
// given (and the direct solver leaves the same rules and unknowns), and each
// block starts from the last solve's answer instead of the starting values.
// A solve that failed leaves the starting values as they were.
void block_reuse_begin();
void block_reuse_end();

// Forgets the report (the solve command begins with this).
void block_report_clear();

// The lines that explain the last solve by blocks (nothing when it did not
// go by blocks): the over- and under-determined parts, or the failing block,
// or the blocks solved. `batch` words advice for the command line.
std::vector<std::string> block_explanation(bool batch);

// What a block's method is called: "inverse", "Newton", "sparse Newton",
// "trust region".
const char* block_method_name(int method);
