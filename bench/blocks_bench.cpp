// The solve by blocks on the generator's models (tools/gen-block-models.py),
// in process: each model file is loaded once per run, then solved by blocks
// several times; prints the best time of the whole solve and of its parts
// (block 0, the structure, the blocks, the final check), the blocks and the
// largest, and whether the solve agrees with the generator's answer.
//
//   build-test/zavrin_blocks_bench [--runs N] MODEL.QV...
// (each MODEL.QV beside its MODEL.answer.csv). tools/bench-blocks.sh runs it
// with the whole-process measure and the scipy peer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/session.h"
#include "engine/core/variable.h"
#include "engine/model/sheet.h"
#include "engine/solver/block_solve.h"
#include "engine/solver/solve_command.h"
#include "engine/solver/solve_record.h"
#include "engine/solver/solver_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, double> read_answer(const std::string& model) {
    std::string path = model.substr(0, model.size() - 3) + ".answer.csv";
    std::map<std::string, double> answer;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        auto comma = line.find(',');
        if (comma != std::string::npos) answer[line.substr(0, comma)] = std::strtod(line.c_str() + comma + 1, nullptr);
    }
    return answer;
}

// The largest relative difference from the answer; infinity for a value missing.
double difference(const std::map<std::string, double>& answer) {
    double worst = 0.0;
    for (Variable* v : session_variables()) {
        std::string name(reinterpret_cast<const char*>(v->name->text->data), static_cast<size_t>(v->name->text->length));
        auto it = answer.find(name);
        if (it == answer.end()) continue;
        if (!value_known(v->value)) return INFINITY;
        worst = std::max(worst, std::fabs(v->value->number - it->second) / std::max(1.0, std::fabs(it->second)));
    }
    return worst;
}

struct Best {
    double total = 1e9, direct = 1e9, structure = 1e9, blocks = 1e9, check = 1e9;
    void take(double t) {
        total = std::min(total, t);
        direct = std::min(direct, last_blocks.directSeconds);
        structure = std::min(structure, last_blocks.structureSeconds);
        blocks = std::min(blocks, last_blocks.blocksSeconds);
        check = std::min(check, last_blocks.checkSeconds);
    }
};

int bench(const std::string& model, int runs) {
    if (!session_start()) return 1;
    std::string error, warning;
    if (!session_load(model, error, warning)) {
        std::fprintf(stderr, "%s: %s\n", model.c_str(), error.c_str());
        return 1;
    }
    session_use_block_solving(true);
    auto answer = read_answer(model);
    Best best;
    for (int r = 0; r < runs; ++r) {
        auto started = Clock::now();
        session_solve();
        best.take(std::chrono::duration<double>(Clock::now() - started).count());
    }
    size_t largest = 0;
    int iterated = 0;
    for (const BlockEntry& b : last_blocks.blocks) {
        largest = std::max(largest, b.slots.size());
        iterated += b.method != 0;
    }
    std::printf("%-16s rules %6d  solve %8.2f ms  (block 0 %7.2f, structure %6.2f, blocks %7.2f, check %7.2f)  "
                "blocks %5zu iterated %4d largest %5zu  %s, difference %.2g\n",
                model.substr(model.find_last_of('/') + 1).c_str(), sheet_recount(rule_sheet) + 1, best.total * 1e3,
                best.direct * 1e3, best.structure * 1e3, best.blocks * 1e3, best.check * 1e3, last_blocks.blocks.size(),
                iterated, largest, last_solve.result ? "solved" : "failed", difference(answer));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            continue;
        }
        status |= bench(arg, runs);
    }
    return status;
}
