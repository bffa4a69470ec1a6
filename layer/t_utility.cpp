// TUtility: numeric helpers.
#include "layer/t_utility.h"

namespace lumo {

float TUtility::UpdateValue(float Current, float destination, float rate) {
    return Current + (destination - Current) * rate;
}

} // namespace lumo
