#pragma once

#include <QString>

// Where the tree, the splitter grab area, the gutter and the editor go for a window size and the
// view switches. Plain arithmetic in twips, so it is tested without a window.
namespace Layout {

constexpr double kGutterWidth = 615;
constexpr double kGripWidth = 150;
constexpr double kMinTreeWidth = 2500;
constexpr double kMinWindowSize = 2000;
constexpr double kEditorIndent = 50;
// The splitter bar stays this far from either side of the window while it is dragged.
constexpr double kSplitterMargin = 500;

struct Input
{
    QString showTree;  // Settings/ShowTree as stored
    QString showLines; // Settings/ShowLines as stored
    double scaleWidth = 0;
    double scaleHeight = 0;
    double outerHeight = 0;
    double split = 0; // the tree width asked for
};

struct Result
{
    bool tooSmall = false;
    double split = 0;
    bool treeVisible = false;
    double treeWidth = 0, treeHeight = 0;
    bool gutterVisible = false;
    double gutterLeft = 0, gutterHeight = 0;
    double editorLeft = 0, editorWidth = 0, editorHeight = 0;
    double gripLeft = 0, gripHeight = 0;
};

// Reads a stored switch the way the window does: leading digits as a number, anything else as 0.
double SettingNumber(const QString& value);

// Lays the window out; a window narrower or lower than 2000 twips comes back tooSmall.
Result Compute(const Input& input);

// Where the splitter bar may go while dragged, for a mouse at p in a window of the given width.
double ClampSplitter(double p, double outerWidth);

} // namespace Layout
