// Speed of the rule engine: compiling a long rule, a direct solve of the
// largest model the sheets hold (16 rules, 32 variables), and a Newton
// iteration over 8 guesses, by plain Newton steps and by the robust
// (trust-region) method.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_engine.h"
#include "engine/solver/direct.h"
#include "engine/solver/trust_region.h"

namespace {

// A name such as "x3", built by appending (a concatenation starting from a
// literal sets off a false overlap warning in GCC 12 at -O3).
std::string indexed(const char* prefix, int k) {
    std::string name = prefix;
    name += std::to_string(k);
    return name;
}

void set_value(const std::string& name, double number, int16_t type) {
    Value* v = variable(name)->value;
    v->number = number;
    v->type = type;
}

// A 200-character rule with a condition, functions, a literal in
// exponent form, nesting and a comment.
const char* const LONG_RULE =
    "IF load > 0 THEN stress = (force*SIN(angle) + weight*COS(angle))/(width*depth) + "
    "SQRT(shear^2 + 3*torque^2)/(2*PI()*radius^3) - MAX(a, b, c)*1.5e-3 + LN(area/base)*EXP(-ratio) "
    "\" beam check, part 2b ok";

void BM_ParseLongRule(benchmark::State& state) {
    fresh_engine();
    TextBuffer* text = text_of(LONG_RULE);
    RuleRow* row = create_rule_row();
    if (parse_rule(text, row) != 0) state.SkipWithError("the rule does not parse");
    for (auto _ : state) {
        text->cursor = 0;
        benchmark::DoNotOptimize(parse_rule(text, row));
    }
    state.counters["chars"] = static_cast<double>(std::strlen(LONG_RULE));
    free_rule_row(row);
    text_free(text);
}
BENCHMARK(BM_ParseLongRule);

// 16 rules over 32 variables: 16 inputs, 16 results, each rule solvable.
// Forward order solves in two passes; reversed order needs one pass per rule.
void largest_model(bool reversed) {
    fresh_engine();
    for (int k = 0; k < 16; ++k) {
        int i = reversed ? 15 - k : k;
        std::string in = indexed("in", i);
        std::string out = indexed("out", i);
        std::string rule = i == 0 ? out + " = " + in + "*2.5 + 1"
                                  : out + " = " + in + "*2.5 + out" + std::to_string(i - 1) + "/3 - SQRT(" + in + ")";
        add_rule(rule);
    }
    for (int i = 0; i < 16; ++i) set_value(indexed("in", i), i + 1.0, VALUE_INPUT);
}

void BM_DirectSolveLargestModel(benchmark::State& state) {
    largest_model(state.range(0) != 0);
    if (sheet_recount(variable_sheet) != 31) state.SkipWithError("the model does not fill the variable sheet");
    if (!direct_solve()) state.SkipWithError("the model does not solve");
    unsigned long allocations = heap_allocation_count();
    for (auto _ : state) benchmark::DoNotOptimize(direct_solve());
    if (heap_allocation_count() != allocations) state.SkipWithError("the direct solver allocated");
    state.counters["passes"] = direct_pass_count;
}
BENCHMARK(BM_DirectSolveLargestModel)->Arg(0)->Arg(1);

// Eight coupled equations x_k^2 + x_{k+1} = c_k (cyclic), solved by x_k = k + 1,
// from guesses x_k = k + 1.5.
void eight_guess_model() {
    fresh_engine();
    for (int k = 0; k < 8; ++k) {
        int next = (k + 1) % 8;
        double c = (k + 1.0) * (k + 1.0) + (next + 1.0);
        add_rule(indexed("x", k) + "^2 + x" + std::to_string(next) + " = " + std::to_string(static_cast<int>(c)));
    }
}

void set_guesses() {
    for (int k = 0; k < 8; ++k) set_value(indexed("x", k), k + 1.5, VALUE_GUESS);
}

void BM_IterativeSolveEightGuesses(benchmark::State& state) {
    eight_guess_model();
    set_guesses();
    if (!iterative_solve()) state.SkipWithError("the model does not solve");
    for (int k = 0; k < 8; ++k) {
        double x = variable(indexed("x", k))->value->number;
        if (x < k + 1 - 1e-6 || x > k + 1 + 1e-6) state.SkipWithError("wrong solution");
    }
    for (auto _ : state) {
        state.PauseTiming();
        reset_all_values();
        set_guesses();
        state.ResumeTiming();
        benchmark::DoNotOptimize(iterative_solve());
    }
}
BENCHMARK(BM_IterativeSolveEightGuesses)->Unit(benchmark::kMicrosecond);

// The same model with robust iteration on; "iterations" counts its steps.
void BM_RobustSolveEightGuesses(benchmark::State& state) {
    eight_guess_model();
    robust_iteration = 1;
    static int16_t most;
    most = 0;
    solver_redraw_hook = [](int, int) {
        if (iteration_count > most) most = iteration_count;
    };
    set_guesses();
    if (!iterative_solve()) state.SkipWithError("the model does not solve");
    for (int k = 0; k < 8; ++k) {
        double x = variable(indexed("x", k))->value->number;
        if (x < k + 1 - 1e-6 || x > k + 1 + 1e-6) state.SkipWithError("wrong solution");
    }
    state.counters["iterations"] = most;
    for (auto _ : state) {
        state.PauseTiming();
        reset_all_values();
        set_guesses();
        state.ResumeTiming();
        benchmark::DoNotOptimize(iterative_solve());
    }
    robust_iteration = 0;
}
BENCHMARK(BM_RobustSolveEightGuesses)->Unit(benchmark::kMicrosecond);

}  // namespace
