// Runs batch mode inside the test process, as a fresh program would, and
// captures what it writes to stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/eval/kernel.h"
#include "engine/model/model_state.h"
#include "engine/rules/parser.h"
#include "engine/solver/explanation.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_hooks.h"
#include "engine/system/break_flag.h"
#include "engine/system/memory.h"
#include "screen/windows/display_install.h"

struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    void TearDown() override {
        // Batch mode took the screen's hooks away; the other tests of this
        // process draw.
        solver_hooks_reset();
        install_display_hooks();
    }

    static void fresh() {
        heap_reset();
        names_reset();
        variables_reset();
        clear_eval_error();
        random_reset();
        iterative_reset();
        solve_record_reset();
        break_after_polls(0);
        take_break();
        model_loading = 0;
        load_warning = 0;
        solve_pending = 0;
    }

    static std::string model(const std::string& name) {
        if (name == "EXAMPLE.QV") return std::string(ZAVRIN_SOURCE_DIR) + "/samples/EXAMPLE.QV";
        return std::string(ZAVRIN_SOURCE_DIR) + "/tests/batch/models/" + name;
    }

    // Runs `zavrin` with the arguments in a fresh engine.
    static BatchRun run(std::vector<std::string> args) {
        fresh();
        args.insert(args.begin(), "zavrin");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = batch_main(static_cast<int>(args.size()), argv.data());
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        return {status, out, err};
    }

    // A file in the test's temporary directory with the given bytes.
    static std::string temp_file(const std::string& name, const std::string& bytes) {
        std::string path = testing::TempDir() + "zavrin_batch_" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
