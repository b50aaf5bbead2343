// The system the direct solver leaves behind: the rules still unsatisfied
// and the variables still unknown, and how to evaluate one such rule.
//
// After the direct solver ("block 0") has propagated every value it can,
// each active rule that is still unsatisfied and is an equation (its last
// node is "=") is a rule of the system, holding the unknown variables it
// names. Rules whose IF condition is still undetermined, relations and
// complex equations are left to the final check. A rule of the system is
// evaluated as the iterative solver evaluates a residual: its equation node
// computes left side minus right side, with every variable it names known
// (the block's unknowns are set as guesses), so only forward routines run.
#pragma once

#include <vector>

#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/rules/graph.h"
#include "engine/solver/incidence.h"

struct ModelStructure {
    std::vector<RuleRow*> rows;           // per rule of the system
    std::vector<RuleNode*> equations;     // its equation node (the last)
    std::vector<int> slots;               // its rule-sheet slot
    std::vector<Variable*> variables;     // per unknown
    Incidence incidence;                  // the unknowns of each rule
    std::vector<int> scratchStart{0};     // per rule: the node values to forget before an evaluation
    std::vector<Value*> scratch;
};

// The system as the rule sheet and the variables stand now (after a direct
// solve). Never fails short of memory (which throws, as any vector does).
ModelStructure model_structure();

// The residual of rule r at the values set now (every variable it names must
// be known); false when the rule cannot be evaluated there (an evaluation
// error, or a value that is not a finite number). Leaves the rule's status
// alone and no evaluation error pending. Sets *aborted when the break key
// stopped it.
bool rule_residual(const ModelStructure& s, int r, double* residual, bool* aborted);

// Lets rule r compute its one unknown by its inverse routines, with every
// other value it names known: true when it did (the unknown then holds a
// computed value) and the rule holds; false otherwise (the unknown is
// unknown again).
bool rule_inverse(const ModelStructure& s, int r, Value* unknown);

// Checks rule r as the direct solver does once every value it names is
// known: 0 when its sides agree, 40 when they do not, another error code
// when a node fails, or -2 / -5 when it cannot be completed. Leaves the
// rule's status alone and no evaluation error pending.
int rule_check(const ModelStructure& s, int r);
