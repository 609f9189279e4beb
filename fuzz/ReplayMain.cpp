// Replays fuzz inputs without libFuzzer, with any compiler: each argument is a file, or a
// folder whose files are fed in name order, to LLVMFuzzerTestOneInput. A crash or a
// sanitizer report ends the run; otherwise it answers how many inputs held.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// A target's own ending after the last input, where it has one (fuzz/FuzzApplication.h).
extern "C" __attribute__((weak)) void LLVMFuzzerReplayDone();

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& Argument) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(Argument)) {
        for (const auto& entry : std::filesystem::directory_iterator(Argument))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(Argument);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::filesystem::exists(argv[i])) {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
        for (const auto& file : Inputs(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            // A copy of exactly the input's size, so that a read past its end is noticed.
            std::vector<uint8_t> input(bytes.begin(), bytes.end());
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++replayed;
        }
    }
    if (LLVMFuzzerReplayDone) LLVMFuzzerReplayDone();
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs replayed\n");
        return 2;
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
