// Square nonlinear systems of the Moré-Garbow-Hillstrom test collection,
// written as rule texts over guesses x1 ... xn, with their standard starting
// points. Only the problems that fit the rule sheet (16 rules) are here;
// auxiliary values (an angle, shifted arguments) are computed by rules of
// their own, as a user would write them. tools/peer_mgh.py states the same
// equations for scipy's fsolve, in the same order.
#pragma once

#include <string>
#include <vector>

struct MghProblem {
    std::string name;
    std::vector<std::string> rules;
    std::vector<double> start;  // x1 ... xn
    bool square;                // false: more equations than unknowns
};

std::vector<MghProblem> mgh_problems();
