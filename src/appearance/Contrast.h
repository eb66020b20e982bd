#pragma once

#include <QColor>

// How well text of one colour reads on another, measured as screen-reading guidelines do.
namespace Contrast {

// The contrast ratio of two colours: 1 for the same colour, up to 21 for black and white.
double Ratio(const QColor& a, const QColor& b);

// True when text of this colour can be told from the background at all: a ratio of at least 1.5.
bool Readable(const QColor& text, const QColor& background);

} // namespace Contrast
