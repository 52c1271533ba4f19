// Prints the engine's unit roots as the bits of their doubles, in hexadecimal, for
// check_unit_roots.py:
//   fill <n>                            then n lines <cosine> <sine>: fillUnitRoots(n), j = 0..n-1
//   root <k> <n> <cosine> <sine>        unitRoot(k, n) at each of the hard cases
//   constant <name> <value>             each constant the high-accuracy set's form reads
//                                       (kernel_constants.h)
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel_constants.h"
#include "unit_root_cases.h"
#include "unit_roots.h"

namespace {

void printBits(double cosine, double sine) {
  std::printf("%016" PRIx64 " %016" PRIx64 "\n", std::bit_cast<std::uint64_t>(cosine),
              std::bit_cast<std::uint64_t>(sine));
}

}  // namespace

int main() {
  std::vector<std::int64_t> lengths;
  for (std::int64_t n = 1; n <= 64; ++n) lengths.push_back(n);
  for (const std::int64_t n : {360, 1000, 4096, 32760, 32767, 1 << 20, 1000003}) {
    lengths.push_back(n);
  }
  for (const std::int64_t n : lengths) {
    std::vector<double> cosines(static_cast<std::size_t>(n)), sines(cosines.size());
    kavotrem::fillUnitRoots(n, cosines.data(), sines.data());
    std::printf("fill %" PRId64 "\n", n);
    for (std::size_t j = 0; j < cosines.size(); ++j) printBits(cosines[j], sines[j]);
  }
  for (const kavotrem::test::UnitRootCase& c : kavotrem::test::hardUnitRootCases) {
    const kavotrem::UnitRoot root = kavotrem::unitRoot(c.k, c.n);
    std::printf("root %" PRId64 " %" PRId64 " ", c.k, c.n);
    printBits(root.cosine, root.sine);
  }
  const kavotrem::KernelConstants& high = kavotrem::highKernelConstants;
  const struct {
    const char* name;
    double value;
  } constants[] = {
      {"r3Sin", high.r3Sin},
      {"r5CosHalfDiff", high.r5CosHalfDiff},
      {"r8Diag", high.r8Diag},
      {"r3CosDirect", high.r3CosDirect},
      {"r5CosMeanDirect", high.r5CosMeanDirect},
      {"r5SinOne", high.r5SinOne},
      {"r5SinTwo", high.r5SinTwo},
  };
  for (const auto& constant : constants) {
    std::printf("constant %s %016" PRIx64 "\n", constant.name,
                std::bit_cast<std::uint64_t>(constant.value));
  }
  return 0;
}
