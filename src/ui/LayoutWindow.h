#pragma once

class frmMain;

// Placing the tree, grab area, gutter and editor; the splitter drag; the File Tree and Word Wrap
// switches.
namespace modMain {

// Lays the window out with the tree split position (raised to the tree's minimum when the tree is
// shown). A window too small to lay out gets "Cannot resize any further" and keeps its places.
void LayoutWindow(frmMain& form, double& splitPosition);

// Lays the window out after its size changed. A size too small to lay out is refused once the
// resize is over: "Cannot resize any further" shows, then the window goes back to the size it was
// last laid out at.
void LayoutAfterResize(frmMain& form);

// True when the window's client area is narrower or lower than the smallest layout.
bool IsWindowTooSmall(const frmMain& form);

void SplitterMouseDown(frmMain& form);
// x: the mouse's x within the grab area, in pixels.
void SplitterMouseMove(frmMain& form, int x);
void SplitterMouseUp(frmMain& form);

// Shows or hides the tree, following Settings/ShowTree, and stores the new state.
void ToggleFileTree(frmMain& form);
// Shows or hides the line-number gutter, following Settings/ShowLines, and stores the new state.
void ToggleLineNumbers(frmMain& form);
// Switches word wrap, following the editor's right margin, and stores the new state.
void ToggleWordWrap(frmMain& form);

} // namespace modMain
