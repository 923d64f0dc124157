#pragma once

#include <QPalette>

// The application looks 210 to 218: the Fusion style with one palette per look. Any other
// value gets the Office 2007 blue look.
namespace Looks {
constexpr int kDefault = 215;
QPalette Palette(int lookCommand);
// Fusion style and the look's palette for the whole application.
void Apply(int lookCommand);
} // namespace Looks
