// Compiled once: the order depends on the stage plan alone, whatever the level (level.h).
#include "fast/input_order.h"

#include <vector>

namespace kavotrem::fast {

void setInputOrder(const StagePlan& plan, int blockOfSource[]) {
  // r has the digit of stage j (j >= 2) at weight spanAfter[j]; b has it at weight
  // spanBefore[j] / stageRadix[1], the product of the radices of stages 2..j-1.
  int weight[planSlots] = {};
  weight[2] = 1;
  for (int j = 2; j < plan.stageCount; ++j) weight[j + 1] = weight[j] * plan.stageRadix[j];

  // The table for the last stage alone (spanAfter 1): r = c gives b = c * weight.
  const int last = plan.stageCount;
  if (last < 2) {
    blockOfSource[0] = 0;
    return;
  }
  for (int c = 0; c < plan.stageRadix[last]; ++c) blockOfSource[c] = c * weight[last];
  // The table for stages j.. extends the one for stages j+1..: r = c * spanAfter[j] + rest
  // gives b = c * weight[j] + b(rest).
  for (int j = last - 1; j >= 2; --j) {
    const int restCount = plan.spanAfter[j];
    for (int c = 1; c < plan.stageRadix[j]; ++c) {
      int* digitRow = blockOfSource + c * restCount;
      const int offset = c * weight[j];
      for (int rest = 0; rest < restCount; ++rest) digitRow[rest] = offset + blockOfSource[rest];
    }
  }
}

int inPlaceCycleSlots(int n) {
  return n + n / 2 + 1;
}

int inPlaceCycles(const StagePlan& plan, const int blockOfSource[], int cycles[]) {
  const int n = plan.spanAfter[0];
  const int radix = plan.stageRadix[1];
  const int spanAfter = plan.spanAfter[1];
  // source[q]: where the output that belongs at q is left.
  std::vector<int> source(static_cast<std::size_t>(n));
  for (int r = 0; r < spanAfter; ++r) {
    for (int k = 0; k < radix; ++k) source[blockOfSource[r] * radix + k] = k * spanAfter + r;
  }
  int size = 0;
  std::vector<bool> done(static_cast<std::size_t>(n));
  for (int q = 0; q < n; ++q) {
    if (done[q] || source[q] == q) continue;
    const int lengthSlot = size++;
    for (int p = q; !done[p]; p = source[p]) {
      done[p] = true;
      cycles[size++] = p;
    }
    cycles[lengthSlot] = size - lengthSlot - 1;
  }
  cycles[size++] = 0;
  return size;
}

}  // namespace kavotrem::fast
