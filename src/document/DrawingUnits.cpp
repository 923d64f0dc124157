/*
 * Millimetres to whole drawing units: NaN gives 0, and clamping before the cast keeps it from
 * overflowing.
 */
#include "document/DrawingUnits.h"

#include <algorithm>
#include <cmath>

namespace DrawingUnits {

int FromMillimetres(double mm)
{
    if (std::isnan(mm))
        return 0;
    constexpr double kLimit = 1000000.0;
    return static_cast<int>(std::round(std::clamp(mm * kPerMillimetre, -kLimit, kLimit)));
}

} // namespace DrawingUnits
