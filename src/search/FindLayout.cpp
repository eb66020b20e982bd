/*
 * Works out the dialog's geometry without touching any widget: one growth factor for the whole
 * twips layout, twips rectangles turned into pixel ones, and a new top-left that keeps the
 * dialog's frame off a match. The caller passes the same scale and DPI to ToPixels for every
 * control, so the layout grows as one.
 */
#include "search/FindLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440.0;
// The room kept between a moved window and the match.
constexpr int kGap = 8;

int pixels(double twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}
} // namespace

namespace FindLayout {

double ScaleToFit(const QList<Fit>& controls, double dpi)
{
    double scale = 1.0;
    for (const Fit& control : controls) {
        // Example: a control 735 twips wide gives 49 pixels at 96 DPI; a caption needing 60 raises
        // scale to 60/49, about 1.22, unless another control needs more. A zero size or zero need
        // is skipped in that direction.
        const double width = control.twips.width() * dpi / kTwipsPerInch;
        const double height = control.twips.height() * dpi / kTwipsPerInch;
        if (width > 0 && control.needed.width() > 0)
            scale = std::max(scale, control.needed.width() / width);
        if (height > 0 && control.needed.height() > 0)
            scale = std::max(scale, control.needed.height() / height);
    }
    return scale;
}

QRect ToPixels(const QRectF& twips, double scale, double dpi)
{
    // Edges rather than sizes are rounded, so that controls that meet in twips meet in pixels.
    const int left = pixels(twips.left() * scale, dpi);
    const int top = pixels(twips.top() * scale, dpi);
    const int right = pixels((twips.left() + twips.width()) * scale, dpi);
    const int bottom = pixels((twips.top() + twips.height()) * scale, dpi);
    return QRect(left, top, right - left, bottom - top);
}

QPoint ClearOf(const QRect& frame, const QRect& match, const QRect& screen)
{
    if (!frame.intersects(match))
        return frame.topLeft();
    const auto fits = [&screen](const QRect& place) { return screen.contains(place); };
    // The frame's position is pulled onto the screen; the max keeps the clamp's range valid when
    // the frame is wider or taller than the screen.
    const int x =
        std::clamp(frame.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width()));
    const int y =
        std::clamp(frame.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    // The candidates sit kGap pixels below and above the match at the clamped x, then to its right
    // and left at the clamped y, and are tried in that order.
    QList<QRect> places{frame.translated(x - frame.x(), match.bottom() + 1 + kGap - frame.y()),
                        frame.translated(x - frame.x(), match.top() - kGap - frame.height() - frame.y())};
    // The nearer of below and above first.
    const auto distance = [&frame](const QRect& place) { return std::abs(place.y() - frame.y()); };
    if (distance(places.at(1)) < distance(places.at(0)))
        std::swap(places[0], places[1]);
    places << frame.translated(match.right() + 1 + kGap - frame.x(), y - frame.y())
           << frame.translated(match.left() - kGap - frame.width() - frame.x(), y - frame.y());
    for (const QRect& place : places)
        if (fits(place) && !place.intersects(match))
            return place.topLeft();
    return frame.topLeft();
}

} // namespace FindLayout
