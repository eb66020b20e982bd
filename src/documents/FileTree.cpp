/*
 * Keeps the main window's open-files tree in step with the document shown. Each node holds its
 * document's full path under TreeKeyRole, and the root holds "ROOT". SwitchToNode is the route
 * from a click, or from Enter or Space through the TreeKeys filter, to loading a document. It
 * swaps a missing file for its backup, writes the document being left, loads the target, backs it
 * up and records it as recent. Every lookup walks the whole tree comparing keys, and the first
 * match wins.
 */
#include "documents/FileTree.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileCommands.h"
#include "documents/modRecent.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundCopies.h"
#include "settings/ShowMessage.h"
#include "ui/TreeIcons.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace {
const QString kRootKey = QStringLiteral("ROOT");
const QString kRootText = QStringLiteral("Pyx_Dudor");

QString keyOf(const QTreeWidgetItem* node) { return modMain::NodeKey(node); }

// The path to load for a node whose file is gone: its backup copy when the person wants it and
// it exists; empty when the node was removed instead.
QString backupInsteadOf(QTreeWidgetItem* node)
{
    // On No, or on Yes with no backup file found, the node is deleted, so a caller that gets an
    // empty result must not use the node again.
    const QString title = AppPaths::ApplicationTitle();
    const short answer = modMain::ShowMessage(
        QStringLiteral("File not found, would you like to load this file from a backup?"),
        modMain::vbYesNo + modMain::vbExclamation, title);
    if (answer == modMain::vbYes) {
        const QString backup = modMain::BackupPathFor(keyOf(node));
        // Waiting for background copies first lets a backup that is still being written be found
        // as existing.
        BackgroundCopies::WaitForAll();
        if (modMain::FileExists(backup))
            return backup;
        modMain::ShowMessage(QStringLiteral("Backup for this file is missing or invalid"), modMain::vbExclamation,
                             title);
    }
    delete node;
    return QString();
}

void reselectCurrent(frmMain& form)
{
    // Looks the node up by the shown document's path; when no node has that key, the selection is
    // left as it is.
    if (QTreeWidgetItem* current = modMain::TreeNode(*form.tvFiles, form.document().Path()))
        form.tvFiles->setCurrentItem(current);
}

// Takes Enter and Space from the tree before its own handling, in which Space only selects.
class TreeKeys : public QObject
{
public:
    // The tree is the filter's parent, so the filter is deleted with the tree.
    explicit TreeKeys(frmMain& form) : QObject(form.tvFiles), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored so keypad Enter counts as plain. Any other modifier, such
        // as Shift+Space, passes the key on to the tree.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        QTreeWidgetItem* selected = m_form.tvFiles->currentItem();
        if (!plain || !opens || !selected)
            return QObject::eventFilter(watched, event);
        modMain::SwitchToNode(m_form, selected);
        // Returning true consumes the key, so the tree's own handling never sees it.
        return true;
    }

private:
    frmMain& m_form;
};
} // namespace

namespace modMain {

QString NodeKey(const QTreeWidgetItem* node) { return node->data(0, TreeKeyRole).toString(); }

QTreeWidgetItem* TreeNode(const QTreeWidget& tree, const QString& key)
{
    // QTreeWidgetItemIterator needs a non-const tree; the walk only reads the keys.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        if (NodeKey(*it) == key)
            return *it;
    return nullptr;
}

void ResetTree(QTreeWidget& tree)
{
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, QStringList(kRootText));
    root->setData(0, TreeKeyRole, kRootKey);
    root->setIcon(0, TreeIcons::NodeIcon(QStringLiteral("imgPYXN"), QStringLiteral("imgPYXN")));
}

void AddFileToTree(QTreeWidget& tree, const QString& sFile, const QString& sTag)
{
    // A key already present shows the report and adds nothing, so the tree never holds two nodes
    // with one key.
    if (TreeNode(tree, sTag)) {
        const QString crlf = QStringLiteral("\r\n");
        const QString report =
            QStringLiteral("An error occured whilst loading ") + sFile + QStringLiteral(".") + crlf + crlf +
            QStringLiteral("Filename: ") + sFile + crlf + QStringLiteral("Path: ") + sTag + crlf +
            QStringLiteral("Error: PYXN002") + crlf + crlf + QStringLiteral("Description: Unable to open file") +
            crlf + crlf + QStringLiteral("Friendly description: Attempting to open a second instance of ") +
            QStringLiteral("the same file, may cause problems when attempting to add the ") +
            QStringLiteral("file to the treeview.");
        ShowMessage(report, vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
        return;
    }
    QTreeWidgetItem* root = TreeNode(tree, kRootKey);
    // ResetTree also clears the tree, so any top-level items found without a root are dropped
    // before the root is made.
    if (!root) {
        ResetTree(tree);
        root = TreeNode(tree, kRootKey);
    }
    auto* node = new QTreeWidgetItem(root, QStringList(sFile));
    node->setData(0, TreeKeyRole, sTag);
    node->setIcon(0, TreeIcons::NodeIcon(QStringLiteral("imgFiles"), QStringLiteral("imgActive_File")));
    tree.setCurrentItem(node);
}

QTreeWidgetItem* DocumentNode(const QTreeWidget& tree, const Document& document)
{
    if (QTreeWidgetItem* node = TreeNode(tree, document.Path()))
        return node;
    const auto standsFor = [&document](const QTreeWidgetItem* node) {
        // A node stands for the document when it is not the root (it has a parent) and its backup
        // path is the document's path, that is, the backup copy was loaded in place of the node's
        // file. The selected node is checked before the rest.
        return node && node->parent() && BackupPathFor(NodeKey(node)) == document.Path();
    };
    if (standsFor(tree.currentItem()))
        return tree.currentItem();
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
        if (standsFor(*it))
            return *it;
    return nullptr;
}

void SwitchToNode(frmMain& form, QTreeWidgetItem* node)
{
    Document& document = form.document();
    const QString key = keyOf(node);
    // Clicking the document already shown, or the root, does nothing.
    if (key == document.Path() || key == kRootKey)
        return;
    QString target = key;
    if (!FileExists(key)) {
        target = backupInsteadOf(node);
        if (target.isEmpty()) {
            // The removed node was the selected one: the selection goes back to the document shown.
            reselectCurrent(form);
            return;
        }
    }
    // The document being left goes to its file first when it holds edits; if it cannot, the switch
    // does not happen. An unchanged one is not written: its file may have been changed by another
    // program since, or may not be writable.
    if (!document.Path().isEmpty() && document.IsModified()) {
        // SavedElsewhere goes on with the switch without writing the document's own file. Stop, or
        // a Write whose save fails, leaves the document shown and puts the selection back on it.
        const OverwriteAnswer answer = AskBeforeOverwriting(form);
        if (answer == OverwriteAnswer::Stop ||
            (answer == OverwriteAnswer::Write && !SaveDocumentTo(document, document.Path()))) {
            reselectCurrent(form);
            return;
        }
        // The document being left counts as saved before its text is replaced by the load.
        document.MarkSaved();
    }
    // When loading fails, the old document is still shown and its node is selected again.
    if (!LoadDocument(form, document, target)) {
        reselectCurrent(form);
        return;
    }
    QString backup;
    // A backup of the newly loaded file is made and its path recorded; ReOpenOriginal restores
    // from that path.
    if (BackupDocument(target, &backup))
        document.SetBackupPath(backup);
    modRecent::AddRecentFile(form, target);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

void InstallTreeKeys(frmMain& form)
{
    form.tvFiles->installEventFilter(new TreeKeys(form));
}

void CloseAll(frmMain& form)
{
    Document& document = form.document();
    // Without a document path nothing happens. A Cancel or a failed save in OfferToSaveEdits stops
    // the command before anything is emptied.
    if (document.Path().isEmpty() || !OfferToSaveEdits(form))
        return;
    ResetTree(*form.tvFiles);
    document.Empty();
    document.ClearPath();
    form.SkipExitPrompt = true;
    // CaptionLocked is true only around this one UpdateCaption call and is reset right after it.
    form.CaptionLocked = true;
    UpdateCaption(form, document, 3);
    form.CaptionLocked = false;
}

void ShowTreeMenu(frmMain& form, const QPoint& globalPos)
{
    const QTreeWidgetItem* selected = form.tvFiles->currentItem();
    // Only a document node, one with a parent, opens the menu; the root or no selection does
    // nothing.
    if (!selected || !selected->parent())
        return;
    const QStringList exitItems{QStringLiteral("mnuExit"), QStringLiteral("mnuExitSave"), QStringLiteral("mnuSep14")};
    for (const QString& name : exitItems)
        form.menuItem(name)->setVisible(false);
    // exec blocks until the menu closes, so the exit items are hidden only while it is shown and
    // are made visible again afterwards.
    form.menu(QStringLiteral("mnuFile"))->exec(globalPos);
    for (const QString& name : exitItems)
        form.menuItem(name)->setVisible(true);
}

} // namespace modMain
