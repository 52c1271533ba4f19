// Butterflies whose elements lie a multiple of 4 KiB apart, run from a small local copy.
//
// An address's low 12 bits choose its L1 cache set, and loads are checked against earlier
// stores by them. The R elements of a butterfly that lie such a span apart fall into one set,
// for the real and for the imaginary array: when the two arrays also sit a multiple of 4 KiB
// apart, that is 2R lines for a set of 8 ways, each evicted before the neighbouring lanes read
// the rest of it; when they sit a few lines apart, loads wait for stores they do not depend
// on. So the elements of many neighbouring butterflies are copied to local storage, whole
// lines at a time, the butterflies run there, and their results go back whole lines at a time.
// A copy only moves values: every butterfly computes the same operations on the same operands.
#pragma once

#include <cstdint>

#include "fast/data_layout.h"
#include "fast/group_butterflies.h"
#include "fast/lanes.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Spans, in elements, whose butterflies run gathered: 4 KiB of doubles.
inline constexpr int gatherSpan = 512;

// Whether the real and the imaginary parts sit so near each other within 4 KiB that each
// part's elements of such a butterfly meet the other's in the same or neighbouring sets, or
// their loads wait for the other's stores: less than 1 KiB either way. Interleaved parts
// share their lines, R lines for a set of 8 ways.
template <class D>
inline bool partsShareCacheSets(const SplitData<D>& data) {
  const auto distance =
      (reinterpret_cast<std::uintptr_t>(data.im) - reinterpret_cast<std::uintptr_t>(data.re)) %
      4096;
  return distance < 1024 || distance > 3072;
}
template <class D, bool exchanged>
inline bool partsShareCacheSets(const InterleavedData<D, exchanged>&) {
  return false;
}
template <class To>
inline bool partsShareCacheSets(const SplitToData<To>& data) {
  return partsShareCacheSets(data.from) || partsShareCacheSets(data.to);
}

// Whether data is a last pass's view from split work storage (SplitToData).
template <class Data>
inline constexpr bool readsSplitWork = false;
template <class To>
inline constexpr bool readsSplitWork<SplitToData<To>> = true;

// Local storage of one gathered run, in doubles per array (4 KiB): within L1 beside the lines
// being copied.
inline constexpr int gatherRoom = 512;

// Neighbouring butterflies gathered at once when each has `rows` elements: the most, as a
// power of two, whose elements fit gatherRoom; 0 if not even one vector of lanes fits.
constexpr int gatherColumns(int rows) {
  if (rows * laneCount > gatherRoom) return 0;
  int columns = laneCount;
  while (2 * columns * rows <= gatherRoom) columns *= 2;
  return columns;
}

// The butterflies of lanes 0..span-1 of data: butterfly g reads and writes elements
// g + k * span (k = 0..R-1). twiddlesOf(g) gives the twiddles of the lanes from g on, for
// groupLaneButterflies; firstGroup: lane 0 is group 0. span is a multiple of gatherSpan.
// The last pass from split work storage (SplitToData), whose parts never share sets, reads its
// elements where they are: only its results go through local storage, and the copy in is saved.
template <int R, class Data, class TwiddlesOf>
[[gnu::noinline]] void gatheredGroupButterflies(const Data& data, int span,
                                                const TwiddlesOf& twiddlesOf, bool firstGroup,
                                                const RotationTable& rotation) {
  constexpr int columns = gatherColumns(R);
  static_assert(columns > 0 && gatherSpan % columns == 0);
  alignas(64) double localRe[R * columns];
  alignas(64) double localIm[R * columns];
  const SplitData<double> local{localRe, localIm};
  for (int g = 0; g < span; g += columns) {
    const Data lanes = data.at(g);
    if constexpr (readsSplitWork<Data>) {
      for (int j = 0; j < columns; j += laneCount) {
        groupLaneButterflies<R, Lanes>(lanes.from.at(j), span, local.at(j), columns,
                                       twiddlesOf(g + j), firstGroup && g + j == 0, rotation);
      }
    } else {
      for (int k = 0; k < R; ++k) {
        for (int j = 0; j < columns; j += laneCount) {
          Lanes re, im;
          lanes.load(k * span + j, re, im);
          local.store(k * columns + j, re, im);
        }
      }
      for (int j = 0; j < columns; j += laneCount) {
        groupLaneButterflies<R, Lanes>(local.at(j), columns, twiddlesOf(g + j),
                                       firstGroup && g + j == 0, rotation);
      }
    }
    // The lines read last first: they are the likeliest still to be in the cache.
    for (int k = R - 1; k >= 0; --k) {
      for (int j = 0; j < columns; j += laneCount) {
        Lanes re, im;
        local.load(k * columns + j, re, im);
        lanes.store(k * span + j, re, im);
      }
    }
  }
}

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
