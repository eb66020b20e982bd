#pragma once

#include <QPoint>

class frmMain;
class QTreeWidgetItem;

// The open-files tree's commands: switching documents, Close All, and its right-click menu.
namespace modMain {

// Switches the editor to a clicked document: writes the document being left to its file, then
// loads the other. A node whose file is gone offers its backup copy instead.
void SwitchToNode(frmMain& form, QTreeWidgetItem* node);

// Enter or Space on the tree's selected node switches to it as a click does; the arrow keys only
// move the selection.
void InstallTreeKeys(frmMain& form);

// Empties the tree and the editor; offers to save edits not yet in the document's file first.
void CloseAll(frmMain& form);

// Opens the File menu, without its exit items, at a position, while a document node is selected.
void ShowTreeMenu(frmMain& form, const QPoint& globalPos);

} // namespace modMain
