#pragma once

// Window measures are kept in twips (1440 per inch); the screen works in pixels. The conversion
// uses the primary screen's logical DPI (96 when there is no screen).
namespace Twips {

double LogicalDpi();
int ToPixels(double twips);
double FromPixels(int pixels);

// The editor's no-wrap right margin: word wrap is off exactly when the margin has this value.
constexpr double NoWrapMargin = 128000.0;

} // namespace Twips
