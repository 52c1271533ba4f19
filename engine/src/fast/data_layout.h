// Where a transform's complex elements sit: split arrays, or interleaved complex numbers (the
// layout of std::complex<double> arrays). The passes reach their data only through these, so
// every layout runs the same arithmetic on the same values; a layout only moves them.
#pragma once

#include "fast/lanes.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

// Element j's real part at re[j], its imaginary part at im[j]; D is double or const double.
template <class D>
struct SplitData {
  D* re;
  D* im;

  SplitData at(int j) const { return {re + j, im + j}; }

  // Elements j.. one per lane.
  template <class T>
  void load(int j, T& outRe, T& outIm) const {
    outRe = loadLanes<T>(re + j);
    outIm = loadLanes<T>(im + j);
  }
  template <class T>
  void store(int j, T valueRe, T valueIm) const {
    storeLanes(re + j, valueRe);
    storeLanes(im + j, valueIm);
  }

  // Lane l's values x[0..R-1] to elements start[l]..start[l] + R - 1: a transposition.
  template <int R, class T>
  void storeLines(const T* xr, const T* xi, const int start[]) const {
    int k = 0;
    if constexpr (lanesOf<T> == laneCount && laneCount > 1) {
      double* lineRe[laneCount];
      double* lineIm[laneCount];
      for (int l = 0; l < laneCount; ++l) {
        lineRe[l] = re + start[l];
        lineIm[l] = im + start[l];
      }
      for (; k + laneCount <= R; k += laneCount) {
        double* reK[laneCount];
        double* imK[laneCount];
        for (int l = 0; l < laneCount; ++l) {
          reK[l] = lineRe[l] + k;
          imK[l] = lineIm[l] + k;
        }
        storeTransposed(xr + k, reK);
        storeTransposed(xi + k, imK);
      }
      if (laneCount > 2 && k + 2 <= R) {
        storeTransposedPair(xr + k, lineRe, k);
        storeTransposedPair(xi + k, lineIm, k);
        k += 2;
      }
    }
    if constexpr (lanesOf<T> == 2) {
      for (; k + 2 <= R; k += 2) {
        storeLanes(re + start[0] + k, T{__builtin_shufflevector(xr[k], xr[k + 1], 0, 2)});
        storeLanes(re + start[1] + k, T{__builtin_shufflevector(xr[k], xr[k + 1], 1, 3)});
        storeLanes(im + start[0] + k, T{__builtin_shufflevector(xi[k], xi[k + 1], 0, 2)});
        storeLanes(im + start[1] + k, T{__builtin_shufflevector(xi[k], xi[k + 1], 1, 3)});
      }
    }
    for (int l = 0; l < lanesOf<T>; ++l) {
      for (int m = k; m < R; ++m) {
        re[start[l] + m] = lane(xr[m], l);
        im[start[l] + m] = lane(xi[m], l);
      }
    }
  }
};

// Element j's parts at p[2j] and p[2j + 1], the real part first; with exchanged, the
// imaginary part first (the inverse transform is the forward one with the parts exchanged on
// input and on output). D is double or const double.
template <class D, bool exchanged>
struct InterleavedData {
  D* p;

  InterleavedData at(int j) const { return {p + 2 * j}; }

  template <class T>
  void load(int j, T& outRe, T& outIm) const {
    if constexpr (exchanged) {
      loadPairs(p + 2 * j, outIm, outRe);
    } else {
      loadPairs(p + 2 * j, outRe, outIm);
    }
  }
  template <class T>
  void store(int j, T valueRe, T valueIm) const {
    if constexpr (exchanged) {
      storePairs(p + 2 * j, valueIm, valueRe);
    } else {
      storePairs(p + 2 * j, valueRe, valueIm);
    }
  }

  template <int R, class T>
  void storeLines(const T* xr, const T* xi, const int start[]) const {
    const T* first = exchanged ? xi : xr;
    const T* second = exchanged ? xr : xi;
    int k = 0;
    if constexpr (lanesOf<T> == laneCount && laneCount > 1) {
      double* line[laneCount];
      for (int l = 0; l < laneCount; ++l) line[l] = p + 2 * start[l];
      // A transposition of laneCount vectors writes laneCount / 2 elements of every line.
      constexpr int elementsPerStore = laneCount / 2;
      for (; k + elementsPerStore <= R; k += elementsPerStore) {
        Lanes x[laneCount];
        double* lineK[laneCount];
        for (int m = 0; m < elementsPerStore; ++m) {
          x[2 * m] = first[k + m];
          x[2 * m + 1] = second[k + m];
        }
        for (int l = 0; l < laneCount; ++l) lineK[l] = line[l] + 2 * k;
        storeTransposed(x, lineK);
      }
      if (k < R) {
        const Lanes x[2] = {first[k], second[k]};
        storeTransposedPair(x, line, 2 * k);
        ++k;
      }
    }
    for (int l = 0; l < lanesOf<T>; ++l) {
      for (int m = k; m < R; ++m) {
        p[2 * (start[l] + m)] = lane(first[m], l);
        p[2 * (start[l] + m) + 1] = lane(second[m], l);
      }
    }
  }
};

// Reads split data and writes the layout To (split or interleaved), element j from and to the
// same index: the last pass of a transform whose earlier passes ran on split work storage. A
// pass loads every element of a butterfly before it stores one and never reads back what it
// stored, so it may read one array and write another.
template <class To>
struct SplitToData {
  SplitData<const double> from;
  To to;

  SplitToData at(int j) const { return {from.at(j), to.at(j)}; }

  template <class T>
  void load(int j, T& outRe, T& outIm) const {
    from.load(j, outRe, outIm);
  }
  template <class T>
  void store(int j, T valueRe, T valueIm) const {
    to.store(j, valueRe, valueIm);
  }
};

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
