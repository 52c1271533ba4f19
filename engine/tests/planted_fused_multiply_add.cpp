// Compiled to fuse (-ffp-contract=fast, and -mfma on x86): the object in which the machine-code
// check must find a fused multiply-add, so that a check that finds none means something.
double plantedFusedMultiplyAdd(double a, double b, double c) {
  return a * b + c;
}
