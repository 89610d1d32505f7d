// Runs a fuzz target's entry point without libFuzzer: over every seed of its corpus and over
// fixed variations of each seed (every prefix length on a coarse grid, single bytes flipped and
// dropped). The ordinary sanitizer build of the test suite runs this, so every target is
// exercised on each CI run; the long coverage-guided campaigns are scripts/fuzz.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// About `budget` runs for one seed: the whole corpus stays around a couple of thousand inputs, so
// a sanitizer build gets through it in seconds.
std::size_t Variations(const std::string& seed, std::size_t budget) {
    std::size_t runs = 0;
    std::size_t step = seed.size() / std::max<std::size_t>(1, budget / 4) + 1;
    for (std::size_t n = 0; n < seed.size(); n += step, ++runs) Run(seed.substr(0, n));
    for (std::size_t i = 0; i < seed.size(); i += step) {
        std::string flipped = seed;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
        Run(flipped);
        std::string dropped = seed;
        dropped.erase(i, 1);
        Run(dropped);
        std::string doubled = seed;
        doubled.insert(i, 1, seed[i]);
        Run(doubled);
        runs += 3;
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (files.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    const std::size_t budget = std::max<std::size_t>(8, 2000 / files.size());
    std::size_t runs = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Run(seed);
        runs += 1 + Variations(seed, budget);
    }
    std::printf("%zu seeds, %zu executions: no failure\n", files.size(), runs);
    return 0;
}
