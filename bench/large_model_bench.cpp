// Load, solve and save of one large model inside one process, each timed on
// its own: the figures a whole-process run (zavrin --solve) lumps together.
// The model is read as batch mode reads it (large models on); each phase
// runs RUNS times on a fresh engine and the median is printed in
// milliseconds, with the arena's bytes after the load.
//
//   zavrin_large_bench MODEL.QV [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/session.h"
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/system/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool fresh() {
    heap_reset();
    names_reset();
    variables_reset();
    return session_start();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zavrin_large_bench MODEL.QV [RUNS]\n");
        return 2;
    }
    std::string model = argv[1];
    int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    std::string saved = model + ".bench-saved.QV";
    std::vector<double> load, solve, save;
    std::size_t arena = 0;
    for (int run = 0; run < runs; ++run) {
        if (!fresh()) return 1;
        std::string error, warning;
        auto start = Clock::now();
        if (!session_load(model, error, warning)) {
            std::fprintf(stderr, "%s: %s\n", model.c_str(), error.c_str());
            return 1;
        }
        load.push_back(since(start));
        arena = heap_arena_bytes();
        start = Clock::now();
        session_solve();
        solve.push_back(since(start));
        start = Clock::now();
        if (!session_save(saved, error)) {
            std::fprintf(stderr, "%s: %s\n", saved.c_str(), error.c_str());
            return 1;
        }
        save.push_back(since(start));
    }
    std::remove(saved.c_str());
    std::printf("%-40s load %8.2f ms   solve %8.2f ms   save %8.2f ms   arena %6zu KiB\n", model.c_str(),
                median(load), median(solve), median(save), arena / 1024);
    return 0;
}
