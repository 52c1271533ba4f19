// Time per transform against the placement of the caller's four arrays. An FFT whose length is
// a power of two touches elements a power of two apart, so arrays a multiple of 4 KiB apart can
// fall into the same cache sets; this tool shows whether that costs speed. For each length and
// each of six placements it times the per-call entry kavotrem::mixedRadixFft, a kavotrem::FftPlan
// and FFTW's split plan made with FFTW_MEASURE on the same four arrays.
//
// Timing: every case runs in batches of about --batch-ms milliseconds (default 5); the rounds
// (--rounds, default 15) visit all cases in turn, so that a burst of load elsewhere on the
// machine hits all of them alike, and each case keeps its best batch. Before timing, it checks
// that every placement gives the same bits as the first (exit status 1 if not).
//
//   build/bench/kavotrem_placement_benchmark [--rounds=N] [--batch-ms=M]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "accuracy.h"
#include "kavotrem/fft_plan.h"
#include "kavotrem/mixed_radix_fft.h"

#ifdef KAVOTREM_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int lengths[] = {2048, 4096, 8192, 10000};

// Four arrays of n doubles: inRe, inIm, outRe, outIm.
struct Arrays {
  double* at[4];
};

// The six placements. gapBytes: room left between the end of one array and the start of the
// next in one block; alignBytes: each array starts at a multiple of it.
struct Placement {
  const char* name;
  bool separateVectors;  // four std::vector<double>, allocated one after the other
  std::size_t gapBytes;
  std::size_t alignBytes;
};

constexpr Placement placements[] = {
    {"vectors", true, 0, 0},        {"packed", false, 0, 64},
    {"gap 64 B", false, 64, 64},    {"gap 2 KiB", false, 2048, 64},
    {"gap 4 KiB", false, 4096, 64}, {"64 KiB-aligned", false, 0, 65536},
};
constexpr int placementCount = static_cast<int>(std::size(placements));

struct AlignedFree {
  std::size_t align;
  void operator()(double* p) const { ::operator delete (p, std::align_val_t{align}); }
};

// The memory behind one placement of four arrays of n doubles.
class PlacedArrays {
 public:
  PlacedArrays(const Placement& placement, int n) {
    const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(n);
    if (placement.separateVectors) {
      for (auto& v : vectors_) v.resize(static_cast<std::size_t>(n));
      for (int a = 0; a < 4; ++a) arrays_.at[a] = vectors_[a].data();
      return;
    }
    const std::size_t align = placement.alignBytes;
    const std::size_t stride = (bytes + placement.gapBytes + align - 1) / align * align;
    block_ = std::unique_ptr<double, AlignedFree>(
        static_cast<double*>(::operator new (4 * stride, std::align_val_t{align})),
        AlignedFree{align});
    std::memset(block_.get(), 0, 4 * stride);
    for (int a = 0; a < 4; ++a) arrays_.at[a] = block_.get() + a * stride / sizeof(double);
  }
  const Arrays& arrays() const { return arrays_; }

 private:
  std::vector<double> vectors_[4];
  std::unique_ptr<double, AlignedFree> block_{nullptr, AlignedFree{64}};
  Arrays arrays_{};
};

void fillInput(const Arrays& a, const kavotrem::bench::SplitSignal& signal) {
  std::copy(signal.re.begin(), signal.re.end(), a.at[0]);
  std::copy(signal.im.begin(), signal.im.end(), a.at[1]);
}

enum Engine { perCall, plan, fftw, engineCount };
constexpr const char* engineNames[engineCount] = {"kavotrem::mixedRadixFft", "kavotrem::FftPlan",
                                                  "FFTW split MEASURE"};

// One length: its placements, its plan and one FFTW plan per placement.
struct LengthCase {
  int n;
  std::vector<std::unique_ptr<PlacedArrays>> placed;
  kavotrem::FftPlan fftPlan;
#ifdef KAVOTREM_BENCH_FFTW
  std::vector<fftw_plan> fftwPlans;
#endif

  explicit LengthCase(int length) : n(length), fftPlan(length) {
    const kavotrem::bench::SplitSignal signal = kavotrem::bench::randomSignal(n);
    for (const Placement& p : placements) {
      placed.push_back(std::make_unique<PlacedArrays>(p, n));
      const Arrays& a = placed.back()->arrays();
#ifdef KAVOTREM_BENCH_FFTW
      // Split arrays in the order (re, im) give the forward transform.
      const fftw_iodim dim{n, 1, 1};
      fftwPlans.push_back(fftw_plan_guru_split_dft(1, &dim, 0, nullptr, a.at[0], a.at[1], a.at[2],
                                                   a.at[3], FFTW_MEASURE));
#endif
      fillInput(a, signal);  // planning with FFTW_MEASURE overwrites the arrays
    }
  }
  ~LengthCase() {
#ifdef KAVOTREM_BENCH_FFTW
    for (fftw_plan p : fftwPlans) fftw_destroy_plan(p);
#endif
  }
  LengthCase(const LengthCase&) = delete;
  LengthCase& operator=(const LengthCase&) = delete;

  void run(Engine engine, int placement) const {
    const Arrays& a = placed[static_cast<std::size_t>(placement)]->arrays();
    switch (engine) {
      case perCall:
        kavotrem::mixedRadixFft(static_cast<std::int16_t>(n), a.at[0], a.at[1], a.at[2], a.at[3]);
        return;
      case plan:
        fftPlan.forward(a.at[0], a.at[1], a.at[2], a.at[3]);
        return;
      case fftw:
#ifdef KAVOTREM_BENCH_FFTW
        fftw_execute(fftwPlans[static_cast<std::size_t>(placement)]);
#endif
        return;
      case engineCount:
        break;
    }
  }

  // Whether the engine's output at every placement has the bits of its output at the first.
  bool sameBitsEverywhere(Engine engine) const {
    std::vector<double> first;
    for (int p = 0; p < placementCount; ++p) {
      run(engine, p);
      const Arrays& a = placed[static_cast<std::size_t>(p)]->arrays();
      std::vector<double> out(a.at[2], a.at[2] + n);
      out.insert(out.end(), a.at[3], a.at[3] + n);
      if (p == 0) {
        first = std::move(out);
      } else if (std::memcmp(first.data(), out.data(), sizeof(double) * first.size()) != 0) {
        std::printf("%s, n = %d: placement \"%s\" changes the result\n", engineNames[engine], n,
                    placements[p].name);
        return false;
      }
    }
    return true;
  }
};

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Microseconds per transform of one batch of count transforms.
double batchMicroseconds(const LengthCase& c, Engine engine, int placement, long count) {
  const Clock::time_point start = Clock::now();
  for (long i = 0; i < count; ++i) c.run(engine, placement);
  return secondsOf(Clock::now() - start) * 1e6 / static_cast<double>(count);
}

// Transforms per batch of about batchSeconds, from the fastest of a few short trial batches.
long batchCount(const LengthCase& c, Engine engine, int placement, double batchSeconds) {
  double best = 1e9;
  for (int trial = 0; trial < 5; ++trial) {
    best = std::min(best, batchMicroseconds(c, engine, placement, 20));
  }
  return std::max(1L, static_cast<long>(batchSeconds * 1e6 / best));
}

int intOption(int argc, char** argv, const char* name, int fallback) {
  const std::size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
      return std::atoi(argv[i] + length + 1);
    }
  }
  return fallback;
}

// One table per engine: best microseconds per transform, and the worst placement over the best.
void printEngineTable(Engine engine, const std::vector<std::vector<double>>& best) {
  std::printf("\n%s, us per transform\n\n| N |", engineNames[engine]);
  for (const Placement& p : placements) std::printf(" %s |", p.name);
  std::printf(" worst/best |\n|---|");
  for (int p = 0; p <= placementCount; ++p) std::printf("---|");
  std::printf("\n");
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    std::printf("| %d |", lengths[i]);
    for (int p = 0; p < placementCount; ++p)
      std::printf(" %.1f |", best[i][p * engineCount + engine]);
    double lo = 1e9, hi = 0.0;
    for (int p = 0; p < placementCount; ++p) {
      lo = std::min(lo, best[i][p * engineCount + engine]);
      hi = std::max(hi, best[i][p * engineCount + engine]);
    }
    std::printf(" %.2f |\n", hi / lo);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = std::max(1, intOption(argc, argv, "--rounds", 15));
  const double batchSeconds = std::max(1, intOption(argc, argv, "--batch-ms", 5)) * 1e-3;
#ifdef KAVOTREM_BENCH_FFTW
  constexpr int timedEngines = engineCount;
#else
  constexpr int timedEngines = fftw;
  std::printf("FFTW was not found at build time: its column is left out\n");
#endif

  std::vector<std::unique_ptr<LengthCase>> cases;
  for (const int n : lengths) cases.push_back(std::make_unique<LengthCase>(n));

  bool sameBits = true;
  for (const auto& c : cases) {
    sameBits = c->sameBitsEverywhere(perCall) && c->sameBitsEverywhere(plan) && sameBits;
  }

  // best[length][placement * engineCount + engine]
  std::vector<std::vector<double>> best(std::size(lengths),
                                        std::vector<double>(placementCount * engineCount, 0.0));
  std::vector<std::vector<long>> counts;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    counts.emplace_back(placementCount * engineCount, 0L);
    for (int p = 0; p < placementCount; ++p) {
      for (int e = 0; e < timedEngines; ++e) {
        counts[i][p * engineCount + e] =
            batchCount(*cases[i], static_cast<Engine>(e), p, batchSeconds);
        best[i][p * engineCount + e] = 1e9;
      }
    }
  }
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      for (int p = 0; p < placementCount; ++p) {
        for (int e = 0; e < timedEngines; ++e) {
          double& b = best[i][p * engineCount + e];
          b = std::min(b, batchMicroseconds(*cases[i], static_cast<Engine>(e), p,
                                            counts[i][p * engineCount + e]));
        }
      }
    }
  }

  std::printf("best of %d batches of about %.0f ms per cell\n", rounds, batchSeconds * 1e3);
  for (const auto& c : cases) {
    const Arrays& a = c->placed[0]->arrays();
    std::printf("vectors, n = %d: each array starts", c->n);
    for (int k = 1; k < 4; ++k) {
      std::printf(" %+td", reinterpret_cast<const char*>(a.at[k]) -
                               reinterpret_cast<const char*>(a.at[k - 1]));
    }
    std::printf(" bytes after the one before\n");
  }
  for (int e = 0; e < timedEngines; ++e) printEngineTable(static_cast<Engine>(e), best);
  if (timedEngines == engineCount) {
    std::printf("\nAgainst FFTW at the same placement: the largest ratio over the placements\n\n");
    std::printf("| N | mixedRadixFft / FFTW | FftPlan / FFTW |\n|---|---|---|\n");
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
      double perCallRatio = 0.0, planRatio = 0.0;
      for (int p = 0; p < placementCount; ++p) {
        const double f = best[i][p * engineCount + fftw];
        perCallRatio = std::max(perCallRatio, best[i][p * engineCount + perCall] / f);
        planRatio = std::max(planRatio, best[i][p * engineCount + plan] / f);
      }
      std::printf("| %d | %.2f | %.2f |\n", lengths[i], perCallRatio, planRatio);
    }
  }
  return sameBits ? 0 : 1;
}
