// Every committed fuzz input, seeds and past crashes alike, played as a show file: each must
// come through without a broken promise (a broken one aborts the test binary).
#include "fuzz/show_play.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CommittedInputs() {
    std::vector<std::string> files;
    for (const char* dir : {"corpus", "regressions"}) {
        fs::path folder = fs::path(VELMORA_FUZZ_DIR) / dir;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
                entry.path().extension() != ".md")
                files.push_back(std::string(dir) + "/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> Bytes(const std::string& relative) {
    std::ifstream in(fs::path(VELMORA_FUZZ_DIR) / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommittedFuzzInput : public ::testing::TestWithParam<std::string> {};

TEST_P(CommittedFuzzInput, PlaysThroughWithEveryPromiseKept) {
    std::vector<uint8_t> bytes = Bytes(GetParam());
    PlayShowBytes(bytes.data(), bytes.size());
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CommittedFuzzInput, ::testing::ValuesIn(CommittedInputs()), TestName);

TEST(FuzzCorpus, HoldsTheSeedsItPromises) {
    std::vector<std::string> files = CommittedInputs();
    for (const char* seed :
         {"corpus/standard.tov", "corpus/template.std", "corpus/zeros.tov", "corpus/ones.tov",
          "corpus/nan.tov", "corpus/empty.tov", "corpus/long-in-order.tov"})
        EXPECT_NE(std::find(files.begin(), files.end(), seed), files.end()) << seed;
}

} // namespace
