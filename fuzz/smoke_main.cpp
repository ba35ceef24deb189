// A driver for the fuzz targets in the regular build (any compiler, no libFuzzer): feeds the
// target's entry point every seed file, then a fixed series of byte mutations of them for a few
// seconds, so that a parser that starts crashing or aborting fails the tests. The real fuzzing
// is scripts/fuzz.sh.
//
//   smoke_<target> SECONDS SEED_FOLDER_OR_FILE...

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void AddSeed(const fs::path& path, std::vector<Bytes>& seeds) {
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// xorshift64*: the same series on every run, so a failure is seen again.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

Bytes Mutate(const std::vector<Bytes>& seeds, Random& random) {
    Bytes b = seeds[random.below(seeds.size())];
    const int edits = 1 + int(random.below(8));
    for (int e = 0; e < edits; ++e) {
        const size_t at = random.below(b.size() + 1);
        switch (random.below(6)) {
        case 0: // a byte changed
            if (!b.empty()) b[random.below(b.size())] = uint8_t(random.next());
            break;
        case 1: // a byte inserted
            b.insert(b.begin() + std::ptrdiff_t(at), uint8_t(random.next()));
            break;
        case 2: // a byte removed
            if (!b.empty()) b.erase(b.begin() + std::ptrdiff_t(random.below(b.size())));
            break;
        case 3: // cut short
            b.resize(at);
            break;
        case 4: { // a boundary value written over four bytes (counts, lengths, offsets)
            static const uint32_t kValues[] = {
                0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            const uint32_t v = kValues[random.below(std::size(kValues))];
            for (int i = 0; i < 4 && at + size_t(i) < b.size(); ++i)
                b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
            break;
        }
        default: { // a piece of another seed spliced in
            const Bytes& other = seeds[random.below(seeds.size())];
            if (other.empty()) break;
            const size_t from = random.below(other.size());
            const size_t n = 1 + random.below(std::min<size_t>(64, other.size() - from));
            b.insert(b.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from),
                     other.begin() + std::ptrdiff_t(from + n));
        }
        }
    }
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SECONDS SEEDS...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    std::vector<Bytes> seeds;
    for (int i = 2; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) AddSeed(e.path(), seeds);
        } else if (fs::is_regular_file(p)) {
            AddSeed(p, seeds);
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seed files\n", argv[0]);
        return 2;
    }
    for (const Bytes& s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    Random random;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 64; ++i, ++runs) {
            const Bytes b = Mutate(seeds, random);
            LLVMFuzzerTestOneInput(b.data(), b.size());
        }
    }
    std::printf("%s: %zu seeds and %ld mutations ran clean\n", argv[0], seeds.size(), runs);
    return 0;
}
