// Inputs on which a fuzz target once found a fault, replayed through the target's own steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/Harness.h"
#include "support/TempDir.h"

namespace {

// Gives pairs of file name and raw content. A target without a directory gives an empty list, so
// its test passes with nothing to replay.
std::vector<std::pair<std::string, std::string>> Inputs(const std::string& target) {
    const auto dir = std::filesystem::path(CAMPUS_SOURCE_ASSETS).parent_path() / "tests/regression/fuzz" / target;
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!std::filesystem::is_directory(dir)) return inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the bytes as stored, with no newline translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        inputs.emplace_back(entry.path().filename().string(), text.str());
    }
    return inputs;
}

TEST(FuzzRegression, SaveDocuments) {
    // One game takes all the inputs in turn, and directory order is unspecified, so state left by
    // one input can reach another.
    auto game = fuzz::MakeSaveGame();
    for (const auto& [name, input] : Inputs("fuzz_save")) {
        SCOPED_TRACE(name);
        fuzz::RunSave(*game, input);
    }
}

TEST(FuzzRegression, Tables) {
    TempDir dir;
    // The tables are run against a copy, which lasts as long as the TempDir declared before it.
    const auto root = fuzz::CopyAssets(dir.Path());
    for (const auto& [name, input] : Inputs("fuzz_table")) {
        SCOPED_TRACE(name);
        fuzz::RunTable(root, input);
    }
}

}  // namespace
