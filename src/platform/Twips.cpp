/*
 * Converts between twips and pixels at the primary screen's logical DPI, read anew on each call;
 * at 96 DPI, 1440 twips are 96 pixels.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int ToPixels(double twips) { return int(std::lround(twips * LogicalDpi() / 1440.0)); }

double FromPixels(int pixels) { return std::round(pixels * 1440.0 / LogicalDpi()); }

} // namespace Twips
