// The bits of a transform do not depend on where its arrays sit. Depending on the placement, the
// passes run butterflies whose elements lie a multiple of 4 KiB apart from a local copy, and
// split transforms keep their values in aligned work storage between the first pass and the
// last (off the vector alignment, parts near each other modulo 4 KiB, in place). Every length
// with such spans (the multiples of 512) and lengths of other shapes, below and above the
// work storage's 16384 points, at placements on either side of those choices, must give the
// step-by-step engine's bits, through the per-call entry and through a plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fast/mixed_radix_fft.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/mixed_radix_fft.h"
#include "reference/mixed_radix_fft.h"
#include "test_inputs.h"
#include "test_lengths.h"

namespace {

using kavotrem::test::firstDifference;

// Where the four arrays sit: array a starts at a * arrayStride + a * partOffset + misalignment
// bytes from a 64 KiB boundary, arrayStride a multiple of 4 KiB.
struct Placement {
  const char* name;
  std::size_t partOffset;
  std::size_t misalignment;
};

constexpr Placement placements[] = {
    {"4 KiB multiples apart", 0, 0},
    {"16 B apart modulo 4 KiB, as consecutive vectors", 16, 0},
    {"2 KiB apart modulo 4 KiB", 2048, 0},
    {"4 KiB multiples apart, off vector alignment", 0, 8},
    {"2 KiB apart modulo 4 KiB, off vector alignment", 2048, 16},
};

struct AlignedFree {
  void operator()(char* p) const { ::operator delete (p, std::align_val_t{65536}); }
};

// The four arrays of one placement, for transforms of up to maxLength16 elements.
class PlacedArrays {
 public:
  explicit PlacedArrays(const Placement& placement) {
    constexpr std::size_t arrayStride = 64 * 4096;  // room for maxLength16 doubles
    block_.reset(
        static_cast<char*>(::operator new (4 * arrayStride + 4 * 4096, std::align_val_t{65536})));
    for (std::size_t a = 0; a < 4; ++a) {
      arrays_[a] = reinterpret_cast<double*>(block_.get() + a * arrayStride +
                                             a * placement.partOffset + placement.misalignment);
    }
  }
  double* inRe() const { return arrays_[0]; }
  double* inIm() const { return arrays_[1]; }
  double* outRe() const { return arrays_[2]; }
  double* outIm() const { return arrays_[3]; }

 private:
  std::unique_ptr<char, AlignedFree> block_;
  double* arrays_[4] = {};
};

// The admissible lengths with a stage span of 512 elements or more, and some of other shapes:
// one pass, odd, decimal, prime-heavy, above 16384, and those with passes of their own for
// split data on aligned arrays (100, 128, 200, 256, 500, 1000, 6545; 512 among the multiples of
// 512), which the vectors of the other tests need not be.
std::vector<std::int16_t> placedLengths() {
  std::vector<std::int16_t> lengths = {6,    100,  128,  200,  256,   500,
                                       1000, 1001, 2000, 6545, 10000, 16807};
  for (const std::int16_t n : kavotrem::test::admissibleLengths(1, kavotrem::test::maxLength16)) {
    if (n % 512 == 0) lengths.push_back(n);
  }
  return lengths;
}

class PlacementBits : public testing::TestWithParam<Placement> {};

TEST_P(PlacementBits, PerCallEntryAndPlanGiveTheReferenceBits) {
  const PlacedArrays at(GetParam());
  const kavotrem::test::Inputs& x = kavotrem::test::inputSet(0);
  std::vector<double> wantRe(kavotrem::test::maxLength16), wantIm(wantRe.size());
  for (const std::int16_t n : placedLengths()) {
    std::copy_n(x.re.data(), n, at.inRe());
    std::copy_n(x.im.data(), n, at.inIm());
    kavotrem::reference::mixedRadixFft(n, x.re.data(), x.im.data(), wantRe.data(), wantIm.data());

    kavotrem::mixedRadixFft(n, at.inRe(), at.inIm(), at.outRe(), at.outIm());
    EXPECT_EQ(firstDifference(wantRe.data(), at.outRe(), n), -1) << "per-call, n = " << n;
    EXPECT_EQ(firstDifference(wantIm.data(), at.outIm(), n), -1) << "per-call, n = " << n;

    for (const kavotrem::Accuracy accuracy :
         {kavotrem::Accuracy::classic, kavotrem::Accuracy::high}) {
      kavotrem::reference::transform(accuracy, n, x.re.data(), x.im.data(), wantRe.data(),
                                     wantIm.data());
      const char* name = accuracy == kavotrem::Accuracy::high ? "high" : "classic";
      std::copy_n(x.re.data(), n, at.inRe());
      std::copy_n(x.im.data(), n, at.inIm());
      const kavotrem::FftPlan plan(n, accuracy);
      plan.forward(at.inRe(), at.inIm(), at.outRe(), at.outIm());
      EXPECT_EQ(firstDifference(wantRe.data(), at.outRe(), n), -1) << name << " plan, n = " << n;
      EXPECT_EQ(firstDifference(wantIm.data(), at.outIm(), n), -1) << name << " plan, n = " << n;

      // In place: the input arrays are the output.
      plan.forward(at.inRe(), at.inIm(), at.inRe(), at.inIm());
      EXPECT_EQ(firstDifference(wantRe.data(), at.inRe(), n), -1)
          << name << " plan in place, n = " << n;
      EXPECT_EQ(firstDifference(wantIm.data(), at.inIm(), n), -1)
          << name << " plan in place, n = " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementBits, testing::ValuesIn(placements),
                         [](const testing::TestParamInfo<Placement>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Every choice the passes make per call from where the arrays sit goes both ways at some length
// and placement of the test above, so that its bits checks run every branch (at the level this
// test is compiled for): split work storage or not, out of place and in place (splitWorkPays),
// and, where a schedule copies the rows of parts that share cache sets (the ...OrGathered
// entries), copies or not, on the data each pass is given.
TEST(PlacementChoices, EveryPerCallChoiceGoesBothWaysInTheTestAbove) {
  namespace fast = kavotrem::fast;
  alignas(64) static double room[fast::splitWorkRoom];
  std::set<std::pair<std::string, bool>> seen;
  for (const std::int16_t n : placedLengths()) {
    fast::TransformTables tables;
    fast::planTransform(tables, n);
    const fast::Schedule& schedule = tables.schedule;
    for (const Placement& placement : placements) {
      const PlacedArrays at(placement);
      const fast::SplitData<double> out{at.outRe(), at.outIm()};
      const bool outOfPlace = fast::splitWorkPays(tables, out, false);
      seen.insert({"split work storage, out of place", outOfPlace});
      const void* const parts[4] = {at.inRe(), at.inIm(), at.outRe(), at.outIm()};
      const fast::SplitData<double> passData = outOfPlace ? fast::splitWork(room, parts) : out;
      for (int s = 2; s <= tables.plan.stageCount; ++s) {
        if (schedule.later[s] == fast::LaterPass::chunksOrGathered) {
          seen.insert({"later pass gathered", fast::partsShareCacheSets(passData)});
        }
      }
      const fast::SplitData<double> io{at.inRe(), at.inIm()};
      const bool inPlace = fast::splitWorkPays(tables, io, true);
      seen.insert({"split work storage, in place", inPlace});
      if (!inPlace && schedule.firstInPlace == fast::FirstPassInPlace::lanesOrGatheredInPlace) {
        seen.insert({"first pass in place gathered", fast::partsShareCacheSets(io)});
      }
    }
  }
  for (const char* choice : {"split work storage, out of place", "later pass gathered",
                             "split work storage, in place", "first pass in place gathered"}) {
    for (const bool taken : {false, true}) {
      EXPECT_EQ(seen.count({choice, taken}), 1u) << choice << (taken ? ": taken" : ": not taken");
    }
  }
}

// The work storage chosen for the caller's parts lies within its room, on a cache line, and
// keeps each of its parts at least 192 bytes from every caller's part modulo 2 KiB (half of
// the widest gap between four parts, less the rounding to a line). Addresses only: nothing is
// read or written there.
TEST(SplitWork, StaysInItsRoomAwayFromTheCallersParts) {
  namespace fast = kavotrem::fast;
  alignas(64) static double room[fast::splitWorkRoom];
  const std::uintptr_t base = 1 << 20;
  struct Case {
    const char* name;
    std::uintptr_t at[4];  // the caller's parts, in bytes from a 1 MiB boundary
  };
  const Case cases[] = {
      {"one spot", {0, 0, 0, 0}},
      {"consecutive vectors", {16, 16400 + 16, 32800 + 16, 49200 + 16}},
      {"2 KiB apart", {0, 2048, 4096, 6144}},
      {"spread evenly", {0, 512 + 4096, 1024, 1536 + 8192}},
      {"around the end of 2 KiB", {2040, 2048 + 8, 4096 + 1000, 1030}},
      {"pairs", {100, 2148, 3000, 952}},
  };
  // Distance modulo 2 KiB, either way.
  const auto apart = [](const void* x, const void* y) {
    const std::uintptr_t d =
        (reinterpret_cast<std::uintptr_t>(x) - reinterpret_cast<std::uintptr_t>(y)) % 2048;
    return std::min(d, 2048 - d);
  };
  const auto expectPlaced = [&](const fast::SplitData<double>& work, const auto& parts,
                                const std::string& where) {
    EXPECT_GE(work.re, room) << where;
    EXPECT_EQ(work.im - work.re, fast::splitWorkImOffset) << where;
    EXPECT_LE(work.im + fast::maxSplitWorkLength, room + fast::splitWorkRoom) << where;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(work.re) % 64, 0u) << where;
    for (const void* part : parts) EXPECT_GE(apart(work.re, part), 192u) << where;
  };
  for (const Case& c : cases) {
    for (std::uintptr_t shift = 0; shift < 2048; shift += 200) {
      const void* parts[4];
      for (int i = 0; i < 4; ++i) parts[i] = reinterpret_cast<const void*>(base + c.at[i] + shift);
      const void* const interleaved[2] = {parts[0], parts[2]};
      const std::string where = std::string(c.name) + ", shift " + std::to_string(shift);
      expectPlaced(fast::splitWork(room, parts), parts, where);
      expectPlaced(fast::splitWork(room, interleaved), interleaved, where + ", interleaved");
    }
  }
}

}  // namespace
