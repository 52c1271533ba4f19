/*
 * Turns the radices of stages 1 and 2, known only at run time, into template arguments through two
 * nested withStageRadix calls, then runs the firstTwoStages kernel for that pair from in into
 * split output.
 */
#include <cstdlib>

#include "fast/first_two_stages.h"
#include "fast/schedule.h"
#include "stage_radices.h"

namespace kavotrem::fast {
inline namespace KAVOTREM_FAST_LEVEL {

template <class In>
void oddFirstTwoStages(const TransformTables& tables, const In& in, const SplitData<double>& out) {
  bool known = false;
  withStageRadix(tables.plan.stageRadix[1], [&](auto r) {
    constexpr int R = decltype(r)::value;
    withStageRadix(tables.plan.stageRadix[2], [&](auto r2) {
      constexpr int R2 = decltype(r2)::value;
      // Tested at compile time, so no kernel is instantiated for a pair that does not fuse; known
      // then stays false.
      if constexpr (fusesOddTwoStages(R, R2)) {
        firstTwoStages<R, R2>(tables, in, out);
        known = true;
      }
    });
  });
  // No kernel ran, so out was not written here: callers must come only with pairs that
  // fusesOddTwoStages accepts.
  if (!known) std::abort();
}

// The template's body is in this source file, so an input layout used elsewhere needs its
// instantiation here.
template void oddFirstTwoStages(const TransformTables&, const SplitData<const double>&,
                                const SplitData<double>&);
template void oddFirstTwoStages(const TransformTables&, const InterleavedData<const double, false>&,
                                const SplitData<double>&);
template void oddFirstTwoStages(const TransformTables&, const InterleavedData<const double, true>&,
                                const SplitData<double>&);

}  // namespace KAVOTREM_FAST_LEVEL
}  // namespace kavotrem::fast
