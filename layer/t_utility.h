// TUtility: small numeric helpers for applications.
#pragma once

namespace lumo {

class TUtility {
  public:
    // Current moved the fraction rate of the way to destination; once per frame it gives an
    // exponential approach.
    static float UpdateValue(float Current, float destination, float rate);
};

} // namespace lumo
