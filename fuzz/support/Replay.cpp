// Without libFuzzer a target reads the files and folders that it is given, one input a file, so that inputs
// that once went wrong are run again by the ordinary build and its sanitizers.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// As make fuzz counts a blow-up, with the sanitizers' own share: an input that once took more fails again
// here, where nothing else would notice it.
constexpr long kPeakKilobytes = 2048L * 1024;

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The sanitizers make every input many times slower, so only an optimised build tells a slow one. It is
// named, not failed: a busy machine slows any input.
#ifdef MAPWEAVE_NAME_SLOW_INPUTS
constexpr double kSlowSeconds = 1;
#else
constexpr double kSlowSeconds = HUGE_VAL;
#endif

std::vector<fs::path> InputsOf(const fs::path& path) {
    if (!fs::is_directory(path)) return {path};
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::ranges::sort(inputs);
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    // Gathered first: a target works in a folder of its own.
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
        std::ranges::move(InputsOf(fs::absolute(argv[i])), std::back_inserter(inputs));

    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
            return 1;
        }
        const std::string content{std::istreambuf_iterator<char>(file), {}};
        std::printf("%s\n", input.c_str());
        std::fflush(stdout);
        const double start = ProcessorSeconds();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(content.data()), content.size());
        if (const double spent = ProcessorSeconds() - start; spent > kSlowSeconds)
            std::printf("%s: slow, %.1f s of processor\n", input.c_str(), spent);
        if (const long peak = PeakKilobytes(); peak > kPeakKilobytes) {
            std::fprintf(stderr, "%s: took %ld MB, more than %ld MB\n", input.c_str(), peak / 1024,
                         kPeakKilobytes / 1024);
            return 1;
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
