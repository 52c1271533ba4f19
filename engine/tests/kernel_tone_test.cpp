// The reference's radix-8 and radix-10 kernels on a complex tone: all of its energy in the
// tone's bin, up to the error of the 14-digit kernel constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <ostream>
#include <vector>

#include "reference/radix10_kernel.h"
#include "reference/radix8_kernel.h"
#include "reference/work_storage.h"
#include "work_vectors.h"

namespace kavotrem::reference {
namespace {

struct ToneCase {
  int radix;
  void (*kernel)();
  int bin;
  double tolerance;
};

void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << "radix " << c.radix << ", bin " << c.bin;
}

// r8Diag is sqrt(1/2) to 14 digits (3.4e-15 relative), so the bins are good to a few 1e-15;
// r5SinSum, the least precise of the radix-5 literals, is off by 1.7e-14 relative.
constexpr ToneCase toneCases[] = {
    {8, &radix8Kernel, 1, 3e-14},
    {10, &radix10Kernel, 3, 1e-13},
};

class KernelToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(KernelToneTest, PutsTheToneInItsBin) {
  const ToneCase c = GetParam();
  const auto size = static_cast<std::size_t>(c.radix);
  std::vector<double> re(size), im(size);
  for (std::size_t j = 0; j < size; ++j) {
    const double angle = 2.0 * std::numbers::pi * c.bin * static_cast<double>(j) / c.radix;
    re[j] = std::cos(angle);
    im[j] = std::sin(angle);
  }
  test::loadWork(re, im);
  c.kernel();
  for (std::size_t k = 0; k < size; ++k) {
    EXPECT_NEAR(workRe[k], static_cast<int>(k) == c.bin ? c.radix : 0.0, c.tolerance)
        << "bin " << k;
    EXPECT_NEAR(workIm[k], 0.0, c.tolerance) << "bin " << k;
  }
  test::expectTailUntouched(size);
}

INSTANTIATE_TEST_SUITE_P(TableRadices, KernelToneTest, ::testing::ValuesIn(toneCases));

}  // namespace
}  // namespace kavotrem::reference
