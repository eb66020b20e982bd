#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

// The geometry of the Find and Replace dialog: its layout in twips, grown evenly where the font in
// use needs more room than the twips give, and its place on the screen beside a match.
namespace FindLayout {

// One control of the layout: its rectangle in twips and the pixels its caption or text needs
// (0 where nothing is needed in that direction).
struct Fit
{
    QRectF twips;
    QSize needed;
};

// The factor by which the whole layout grows so that every control gets at least what it needs,
// at `dpi` pixels per inch; 1 when the twips suffice. Growing all of it alike keeps its proportions.
double ScaleToFit(const QList<Fit>& controls, double dpi);

// A twips rectangle in pixels at `dpi`, grown by `scale`.
QRect ToPixels(const QRectF& twips, double scale, double dpi);

// Where a window whose outer frame is `frame` goes so that it does not cover `match`, inside
// `screen`: where it is when it covers nothing of it; else just below or above the match,
// whichever is nearer and fits, else beside it; failing all of these, where it is.
QPoint ClearOf(const QRect& frame, const QRect& match, const QRect& screen);

} // namespace FindLayout
