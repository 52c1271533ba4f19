// Stage 1's butterflies, lanes r..r + 3, end with output k of butterfly r + l in lane l of
// vector k; stage 2's butterflies, lanes groups g..g + 3, start with element k of group g + l,
// which is output g + l of butterfly k, in lane l. The general passes take that through the
// output arrays, by 4x4 transpositions of stage 1's outputs, all of which must be at hand
// first. Here stage 1 only interleaves neighbouring outputs within each 128-bit half and stores
// the vectors whole to local storage, where every 16 bytes hold two neighbouring outputs of one
// butterfly ("a pair"); stage 2 then loads the two halves of each vector from two pairs and
// writes the output. With every span a constant, 100 ran about 18% faster than in the general
// passes, with a quarter fewer instructions.
//
// Local layout: butterfly b's pair of outputs j, j + 1 (j even) at
//   (b / 4) * 40 + (j / 2) * 8 + laneOffset[b % 4],
// so that the two interleaved vectors of outputs j, j + 1 of four butterflies are stored whole,
// lanes 0 and 2 at offset 0, lanes 1 and 3 at offset 4, and the two pairs of one vector of
// stage 2, outputs g, g + 1 and g + 2, g + 3 of one butterfly, sit 8 doubles apart.
//
// With two stages the input order is the identity: butterfly r writes line r. Butterflies 8
// and 9 and groups 8 and 9 run on half lanes, both at once in one vector's 5-point blocks.
#include "fast/line_pair_passes.h"

#include "fast/butterfly.h"
#include "fast/group_butterflies.h"
#include "fast/twiddle_table.h"

#if defined(__AVX__)
namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH {
namespace {

constexpr int radix = 10;
constexpr int chunkRoom = 4 * radix;  // doubles per part for 4 butterflies
constexpr int laneOffset[4] = {0, 4, 2, 6};

// Stage 1's outputs, xr/xi[k] for butterflies b.. in lanes, to the local layout.
template <class T>
void storePairs(double* re, double* im, int b, const T* xr, const T* xi) {
  const int at = b / 4 * chunkRoom + laneOffset[b % 4];
  for (int j = 0; j < radix; j += 2) {
    if constexpr (lanesOf<T> == 4) {
      storeLanes(re + at + 4 * j, T{__builtin_shufflevector(xr[j], xr[j + 1], 0, 4, 2, 6)});
      storeLanes(re + at + 4 * j + 4, T{__builtin_shufflevector(xr[j], xr[j + 1], 1, 5, 3, 7)});
      storeLanes(im + at + 4 * j, T{__builtin_shufflevector(xi[j], xi[j + 1], 0, 4, 2, 6)});
      storeLanes(im + at + 4 * j + 4, T{__builtin_shufflevector(xi[j], xi[j + 1], 1, 5, 3, 7)});
    } else {
      storeLanes(re + at + 4 * j, T{__builtin_shufflevector(xr[j], xr[j + 1], 0, 2)});
      storeLanes(re + at + 4 * j + 4, T{__builtin_shufflevector(xr[j], xr[j + 1], 1, 3)});
      storeLanes(im + at + 4 * j, T{__builtin_shufflevector(xi[j], xi[j + 1], 0, 2)});
      storeLanes(im + at + 4 * j + 4, T{__builtin_shufflevector(xi[j], xi[j + 1], 1, 3)});
    }
  }
}

// Stage 2's view of the local layout for groups g..: element k is outputs g.. of butterfly k.
struct PairColumns {
  const double* re;
  const double* im;
  int g;  // even

  template <class T>
  static T loadAt(const double* p) {
    if constexpr (lanesOf<T> == 4) {
      return joinedHalves(loadLanes<Lanes2>(p), loadLanes<Lanes2>(p + 8));
    } else {
      return loadLanes<T>(p);
    }
  }
  template <class T>
  void load(int k, T& outRe, T& outIm) const {
    const int at = k / 4 * chunkRoom + laneOffset[k % 4] + g / 2 * 8;
    outRe = loadAt<T>(re + at);
    outIm = loadAt<T>(im + at);
  }
};

}  // namespace

// Flattened: each pass's butterflies inline into one straight loop body, as in the passes of
// first_pass.cpp and later_passes.cpp.
[[gnu::flatten]] void linePairPasses(const TransformTables& tables,
                                     const SplitData<const double>& in,
                                     const SplitData<double>& out) {
  alignas(64) double localRe[3 * chunkRoom];
  alignas(64) double localIm[3 * chunkRoom];
  const RotationTable& rotation1 = tables.rotation[1];
  for (int r = 0; r < 8; r += 4) {
    const auto element = [&](int k, Lanes& re, Lanes& im) { in.load(k * radix + r, re, im); };
    Lanes xr[radix], xi[radix];
    butterflyOf<radix>(element, xr, xi, rotation1);
    storePairs(localRe, localIm, r, xr, xi);
  }
  {
    const auto element = [&](int k, HalfLanes& re, HalfLanes& im) {
      in.load(k * radix + 8, re, im);
    };
    HalfLanes xr[radix], xi[radix];
    butterflyOf<radix>(element, xr, xi, rotation1);
    storePairs(localRe, localIm, 8, xr, xi);
  }

  const double* tableRe = tables.twiddleRe + tables.twiddleStart[2];
  const double* tableIm = tables.twiddleIm + tables.twiddleStart[2];
  const RotationTable& rotation2 = tables.rotation[2];
  for (int g = 0; g < 8; g += 4) {
    const int t = twiddleChunkStart(g, radix);
    groupLaneButterflies<radix, Lanes>(PairColumns{localRe, localIm, g}, 1, out.at(g), radix,
                                       TableTwiddles<Lanes>{tableRe + t, tableIm + t}, g == 0,
                                       rotation2);
  }
  const int t = twiddleSlot(8, 1, radix);
  groupLaneButterflies<radix, HalfLanes>(PairColumns{localRe, localIm, 8}, 1, out.at(8), radix,
                                         TableTwiddles<HalfLanes>{tableRe + t, tableIm + t}, false,
                                         rotation2);
}

}  // namespace kavotrem::fast::inline KAVOTREM_FAST_WIDTH
#endif
