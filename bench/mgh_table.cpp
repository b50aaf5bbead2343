// Prints, for every test problem of mgh_problems.cpp from its standard start
// and from ten times it, whether the plain Newton iteration and the robust
// iteration (plain Newton first, then the trust-region method from the same
// start when Newton fails) solve it, and in how many iterations (for the
// robust iteration both methods' iterations together). A problem
// counts as solved when the solver says so: the final direct solve found
// every rule consistent. tools/peer_mgh.py prints the same table for
// scipy's fsolve.
//
//   build-test/zavrin_mgh                    the whole table
//   build-test/zavrin_mgh "Helical valley" 10 1  one run: problem, start scale,
//                                         0 plain or 1 robust
// MGH_TRACE=1 prints every iteration's convergence figure and x1, x2;
// MGH_LIMIT=n gives the robust method n iterations instead of 400.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_engine.h"
#include "engine/model/sheet.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/direct.h"
#include "engine/solver/trust_region.h"
#include "mgh_problems.h"

namespace {

// The name of guess j: x1, x2, ...
std::string guess_name(std::size_t j) {
    std::string name = "x";
    name += std::to_string(j + 1);
    return name;
}

// The iterations of the runs ended so far, and of the one running: the
// counter starts again at 0 when the robust method takes over from Newton.
int finished_iterations = 0;
int16_t run_iterations = 0;
int16_t last_count = -1;

// A fresh engine whose solver redraws count the iterations.
void fresh_counting_engine() {
    fresh_engine();
    finished_iterations = 0;
    run_iterations = 0;
    last_count = -1;
    solver_redraw_hook = [](int, int) {
        if (iteration_count >= 0 && iteration_count < last_count) {
            finished_iterations += run_iterations;
            run_iterations = 0;
        }
        if (iteration_count >= 0) last_count = iteration_count;
        if (iteration_count > run_iterations) run_iterations = iteration_count;
        if (std::getenv("MGH_TRACE") && iteration_count > 0) {
            std::fprintf(stderr, "  %3d conv %8.3f x1 %.9g x2 %.9g\n", iteration_count, convergence_value,
                         variable("x1")->value->number, variable("x2")->value->number);
        }
    };
}

struct Run {
    bool solved;
    int iterations;
    double largest_guess;  // max |x_j| where the solver stopped
};

// The solve by blocks from the same start: the starting values are given as
// guesses, which the block method takes as starting values.
Run run_blocks(const MghProblem& p, double scale) {
    fresh_engine();
    for (const std::string& r : p.rules)
        if (!add_rule(r)) return {false, 0, NAN};
    for (std::size_t j = 0; j < p.start.size(); ++j) {
        Variable* var = variable(guess_name(j));
        list_variable(var, 0);
        var->value->number = scale * p.start[j];
        var->value->type = VALUE_GUESS;
    }
    reset_all_values();
    bool solved = block_solve() == 1;
    int iterations = 0;
    for (const BlockEntry& b : last_blocks.blocks) iterations += b.iterations;
    if (!last_blocks.conditions.empty()) iterations = last_iteration.iterations;  // iterated whole
    double largest = 0;
    for (std::size_t j = 0; j < p.start.size(); ++j)
        largest = std::fmax(largest, std::fabs(variable(guess_name(j))->value->number));
    return {solved, iterations, largest};
}

Run run(const MghProblem& p, double scale, bool robust) {
    fresh_counting_engine();
    for (const std::string& r : p.rules)
        if (!add_rule(r)) return {false, 0, NAN};
    for (std::size_t j = 0; j < p.start.size(); ++j) {
        Value* v = variable(guess_name(j))->value;
        v->number = scale * p.start[j];
        v->type = VALUE_GUESS;
    }
    robust_iteration = robust ? 1 : 0;
    if (std::getenv("MGH_LIMIT")) robust_max_iterations = static_cast<int16_t>(std::atoi(std::getenv("MGH_LIMIT")));
    reset_all_values();
    bool solved = iterative_solve() == 1;
    double largest = 0;
    for (std::size_t j = 0; j < p.start.size(); ++j)
        largest = std::fmax(largest, std::fabs(variable(guess_name(j))->value->number));
    return {solved, finished_iterations + run_iterations, largest};
}

std::string cell(const Run& r) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%-3s %3d", r.solved ? "yes" : "no", r.iterations);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4) {  // one run: problem name, scale, 0 plain / 1 robust
        for (const MghProblem& p : mgh_problems())
            if (p.name == argv[1]) {
                Run r = run(p, std::atof(argv[2]), std::atoi(argv[3]) != 0);
                std::printf("%s\n", cell(r).c_str());
            }
        return 0;
    }
    std::printf("%-30s %5s  %-9s  %-9s  %-9s\n", "problem", "start", "plain", "robust", "blocks");
    int plain_solved = 0, robust_solved = 0, blocks_solved = 0, runs = 0;
    for (const MghProblem& p : mgh_problems()) {
        for (double scale : {1.0, 10.0}) {
            Run plain = run(p, scale, false);
            Run robust = run(p, scale, true);
            Run blocks = run_blocks(p, scale);
            plain_solved += plain.solved;
            robust_solved += robust.solved;
            blocks_solved += blocks.solved;
            ++runs;
            std::printf("%-30s %5s  %-9s  %-9s  %-9s\n", p.name.c_str(), scale == 1.0 ? "x0" : "10x0", cell(plain).c_str(),
                        cell(robust).c_str(), cell(blocks).c_str());
        }
    }
    std::printf("solved of %d: plain %d, robust %d, blocks %d\n", runs, plain_solved, robust_solved, blocks_solved);
    return 0;
}
