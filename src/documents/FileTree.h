#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class Document;
class QTreeWidget;
class QTreeWidgetItem;
class frmMain;

// The open-files tree: a root node and a node for each open document, keyed by the document's full
// path; and the tree's commands: switching documents, Close All, and its right-click menu.
namespace modMain {

// The data role that holds a node's key.
constexpr int TreeKeyRole = Qt::UserRole + 1;
// The key of a node: its document's full path, or "ROOT".
QString NodeKey(const QTreeWidgetItem* node);

// Adds a document node under the root, keyed by the document's full path, and selects it. A key
// already in the tree is refused with a logged report.
void AddFileToTree(QTreeWidget& tree, const QString& sFile, const QString& sTag);
// The node whose key is the path, or null.
QTreeWidgetItem* TreeNode(const QTreeWidget& tree, const QString& key);
// Removes every node and adds the root again.
void ResetTree(QTreeWidget& tree);
// The node of the document shown: the node keyed by its path, or, when a backup copy was loaded in
// place of a missing file, the node of that file (the selected one first).
QTreeWidgetItem* DocumentNode(const QTreeWidget& tree, const Document& document);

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
