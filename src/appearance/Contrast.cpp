#include "appearance/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeastReadable = 1.5;

// The light a screen gives off for one channel of an sRGB colour, from 0 to 1.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

} // namespace

namespace Contrast {

double Ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Readable(const QColor& text, const QColor& background)
{
    return Ratio(text, background) >= kLeastReadable;
}

} // namespace Contrast
