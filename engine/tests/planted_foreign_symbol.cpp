// An object that defines code outside any level's namespace, as an inline function of the rest
// of the engine would be if a level called it out of line: the level-symbol check must name it.
inline int plantedInlineFunction(int x) {
  return x + 1;
}

int (*plantedUse)(int) = plantedInlineFunction;
