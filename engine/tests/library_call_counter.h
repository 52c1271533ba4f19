// Counts of the library's trigonometric calls made in this test executable.
#pragma once

namespace kavotrem::test {

struct LibraryCalls {
  long sine = 0;
  long cosine = 0;
  long arcTangent = 0;
};

extern LibraryCalls libraryCalls;

}  // namespace kavotrem::test
