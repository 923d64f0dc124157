#pragma once

// Drawing units (1/96 inch) against millimetres, for measurements made on paper.
namespace DrawingUnits {

constexpr double kPerMillimetre = 96.0 / 25.4;

// Millimetres to the nearest whole drawing unit, halves away from zero; beyond ±1 000 000
// units the result is held there, so no measurement overflows.
int FromMillimetres(double mm);

constexpr double ToMillimetres(double units)
{
    return units / kPerMillimetre;
}

} // namespace DrawingUnits
