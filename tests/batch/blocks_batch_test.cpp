// Batch mode solving by blocks: the generator's models (small sizes, kept in
// tests/batch/models/blocks with their answers) solved to the generator's
// own answers, a chain that fails at a loop without a real root, an
// over-determined model named in the explanation and the JSON, and
// ZAVRIN.CFG's D with --blocks and --no-blocks over it.
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "batch/batch_fixture.h"
#include "engine/solver/solver_settings.h"

namespace {

std::string blocks_model(const std::string& name) {
    return std::string(ZAVRIN_SOURCE_DIR) + "/tests/batch/models/blocks/" + name;
}

std::map<std::string, double> answer(const std::string& name) {
    std::ifstream in(blocks_model(name + ".answer.csv"));
    std::map<std::string, double> values;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        auto comma = line.find(',');
        values[line.substr(0, comma)] = std::stod(line.substr(comma + 1));
    }
    return values;
}

class BlocksBatchTest : public BatchTest {
protected:
    void TearDown() override {
        block_solving = 0;
        BatchTest::TearDown();
    }

    // The solve's JSON, and how far each answered value is from the answer.
    static double worst_difference(const nlohmann::json& json, const std::map<std::string, double>& want) {
        double worst = 0.0;
        size_t found = 0;
        for (const auto& v : json["variables"]) {
            auto it = want.find(v["name"]);
            if (it == want.end()) continue;
            ++found;
            if (!v["value"].is_number()) return 1e300;
            double d = std::fabs(v["value"].get<double>() - it->second) / std::max(1.0, std::fabs(it->second));
            worst = std::max(worst, d);
        }
        return found == want.size() ? worst : 1e300;
    }
};

TEST_F(BlocksBatchTest, TheGeneratorsModelsSolveToItsAnswers) {
    for (const char* name : {"BROYDEN20", "BRATU20", "MIXED200"}) {
        SCOPED_TRACE(name);
        BatchRun r = run({"--solve", blocks_model(std::string(name) + ".QV"), "--blocks", "--format", "json"});
        EXPECT_EQ(r.status, 0) << r.err;
        auto json = nlohmann::json::parse(r.out);
        EXPECT_EQ(json["outcome"], "solved");
        EXPECT_LT(worst_difference(json, answer(name)), 1e-7);
        for (const auto& v : json["variables"]) EXPECT_EQ(v["origin"], "computed") << v["name"];
        EXPECT_TRUE(json["blocks"]["failedBlock"].is_null());
    }
}

TEST_F(BlocksBatchTest, AChainStopsAtTheLoopThatHasNoRootAndKeepsWhatCameBefore) {
    BatchRun r = run({"--solve", blocks_model("FAILING60.QV"), "--blocks", "--format", "json"});
    EXPECT_EQ(r.status, 1);
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["outcome"], "failed");
    ASSERT_TRUE(json["blocks"]["failedBlock"].is_number());
    EXPECT_LT(worst_difference(json, answer("FAILING60")), 1e-7);  // the values before the failing loop
    // The failing block is the no-root pair, named in the explanation.
    const auto& iterated = json["blocks"]["iteratedBlocks"];
    const auto& failed = iterated[iterated.size() - 1];
    EXPECT_FALSE(failed["solved"].get<bool>());
    EXPECT_EQ(failed["rules"].size(), 2u);
    EXPECT_NE(r.err.find("of the solve by blocks failed: no convergence."), std::string::npos) << r.err;
}

TEST_F(BlocksBatchTest, AnOverDeterminedModelIsNamedInTheExplanationAndTheJson) {
    std::string path = temp_file("OVERBLK.QV", "QV!2\n=v\n#1\n:n\nx\n#2\n:n\ny\n=r\n#1\n:r\nx + y = 3\n#2\n:r\nx - y = "
                                               "1\n#3\n:r\nx*y = 2\n");
    BatchRun r = run({"--solve", path, "--blocks", "--format", "json"});
    EXPECT_EQ(r.status, 1);
    auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["blocks"]["overDetermined"].size(), 1u);
    EXPECT_EQ(json["blocks"]["overDetermined"][0]["rules"], nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(json["blocks"]["overDetermined"][0]["variables"], nlohmann::json::parse(R"(["x", "y"])"));
    EXPECT_NE(r.err.find("Rules 1, 2 and 3 determine x and y three times: one of them is redundant or contradicts "
                         "the others."),
              std::string::npos)
        << r.err;
    // Without blocks the same model says nothing of the kind, and JSON has no blocks.
    BatchRun plain = run({"--solve", path, "--format", "json"});
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("blocks"));
}

class ConfiguredBlocksTest : public BlocksBatchTest {
protected:
    void SetUp() override {
        BlocksBatchTest::SetUp();
        previous = std::filesystem::current_path();
        folder = std::filesystem::path(testing::TempDir()) / "zavrin_blocks_cfg";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        BlocksBatchTest::TearDown();
    }
    void configure(const std::string& text) { std::ofstream(folder / "ZAVRIN.CFG") << text; }
    std::filesystem::path previous, folder;
};

TEST_F(ConfiguredBlocksTest, DOfTheConfigurationFileHoldsAndOptionsOverrideIt) {
    // A loop without guesses: only the solve by blocks finds x and y.
    std::string loop =
        temp_file("LOOPBLK.QV", "QV!2\n=v\n#1\n:n\nx\n#2\n:n\ny\n=r\n#1\n:r\nx^2 + y^2 = 25\n#2\n:r\nx - y = 1\n");
    std::vector<std::string> args = {"--solve", loop};
    EXPECT_EQ(run(args).status, 1);
    configure("Divide: Y\r\n");
    EXPECT_EQ(run(args).status, 0);
    args.push_back("--no-blocks");
    EXPECT_EQ(run(args).status, 1);
    configure("D: N\r\n");
    args.back() = "--blocks";
    EXPECT_EQ(run(args).status, 0);
    // A table by blocks: each row's loop from the row before.
    std::string circle = temp_file("CIRCLEBLK.QV", "QV!2\n=v\n#1\n:n\nr\n#2\n:n\nx\n#3\n:n\ny\n=r\n#1\n:r\n"
                                                   "x^2 + y^2 = r^2\n#2\n:r\nx - y = 1\n");
    std::string rows = temp_file("ROWSBLK.csv", "r\n5\n29\n");
    BatchRun t = run({"--table", rows, circle, "--blocks"});
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(t.out, "r,x,y,status\r\n5,4,3,OK\r\n29,21,20,OK\r\n");
}

}  // namespace
