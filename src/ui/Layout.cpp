/*
 * Turns stored view switches and a window size into twip positions: Compute places the tree,
 * gutter, editor and grab area, SettingNumber reads switches, and ClampSplitter bounds a splitter
 * drag.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace Layout {

double SettingNumber(const QString& value)
{
    const QString text = value.trimmed();
    int end = 0;
    // Only the first character may be a minus sign, so "12px" reads as 12, "1.5" as 1, and "-" or
    // "" fails to parse and gives 0.
    while (end < text.size() && (text.at(end).isDigit() || (end == 0 && (text.at(0) == QLatin1Char('-')))))
        ++end;
    bool ok = false;
    const double number = text.left(end).toDouble(&ok);
    return ok ? number : 0;
}

Result Compute(const Input& in)
{
    Result r;
    const bool treeOn = in.showTree == QLatin1String("1");
    // The tree counts as shown only for exactly "1"; a shown tree is widened to at least 2500, so
    // 1000 becomes 2500.
    r.split = treeOn ? std::max(in.split, kMinTreeWidth) : 0;
    if (in.scaleWidth < kMinWindowSize || in.scaleHeight < kMinWindowSize) {
        r.tooSmall = true;
        return r;
    }
    const double s = r.split;
    const double W = in.scaleWidth;
    const double g = kGutterWidth;
    r.treeVisible = s > 0;
    r.treeWidth = s;
    r.editorHeight = in.scaleHeight;
    if (SettingNumber(in.showLines) != 0) {
        r.gutterVisible = true;
        r.gutterHeight = r.editorHeight;
        r.gutterLeft = in.showTree == QLatin1String("0") ? s : s + 50;
        r.treeHeight = r.gutterHeight;
        // Rounded half to even, as the window's own arithmetic does.
        const double e = std::nearbyint(g + s + 60);
        // An empty ShowTree is not counted as hidden, so with no tree and an empty switch the
        // editor starts at 675 rather than 615.
        const bool treeHidden = in.showTree != QLatin1String("1") && !in.showTree.isEmpty();
        r.editorLeft = treeHidden ? g : e;
        r.editorWidth = W - r.editorLeft;
    } else {
        r.treeHeight = r.editorHeight;
        r.gutterVisible = false;
        r.editorLeft = SettingNumber(in.showTree) != 0 ? s + 60 : s;
        r.editorWidth = W - (s + 20);
    }
    r.gripLeft = s;
    r.gripHeight = in.outerHeight;
    return r;
}

double ClampSplitter(double p, double outerWidth)
{
    // The lower margin is tested first: in a 10000-twip window, p 9800 gives 9500 and p 100 gives
    // 500.
    if (p < kSplitterMargin)
        return kSplitterMargin;
    if (p <= outerWidth - kSplitterMargin)
        return p;
    return outerWidth - kSplitterMargin;
}

} // namespace Layout
