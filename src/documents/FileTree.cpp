#include "documents/FileTree.h"

#include "app/AppPaths.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/modRecent.h"
#include "settings/ShowMessage.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace {
QString keyOf(const QTreeWidgetItem* node) { return node->data(0, frmMain::KeyRole).toString(); }

// The path to load for a node whose file is gone: its backup copy when the person wants it and
// it exists; empty when the node was removed instead.
QString backupInsteadOf(QTreeWidgetItem* node)
{
    const QString title = AppPaths::ApplicationTitle();
    const short answer = modMain::ShowMessage(
        QStringLiteral("File not found, would you like to load this file from a backup?"),
        modMain::vbYesNo + modMain::vbExclamation, title);
    if (answer == modMain::vbYes) {
        const QString backup = modMain::BackupPathFor(keyOf(node));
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
    if (QTreeWidgetItem* current = form.treeNode(form.CurrentFile))
        form.tvFiles->setCurrentItem(current);
}
} // namespace

namespace modMain {

void SwitchToNode(frmMain& form, QTreeWidgetItem* node)
{
    const QString key = keyOf(node);
    if (key == form.CurrentFile || key == QLatin1String("ROOT"))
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
    // The document being left goes to its file first; if it cannot, the switch does not happen.
    if (!form.CurrentFile.isEmpty() && !WriteEditorText(form, form.CurrentFile)) {
        reselectCurrent(form);
        return;
    }
    form.rtfMain->SetModified(false);
    if (!LoadDocument(form, target)) {
        reselectCurrent(form);
        return;
    }
    QString backup;
    if (BackupDocument(target, &backup))
        form.LastBackupPath = backup;
    modRecent::AddRecentFile(form, target);
    modTheme::LoadTheme(form);
}

void CloseAll(frmMain& form)
{
    if (form.CurrentFile.isEmpty() || !OfferToSaveEdits(form))
        return;
    form.resetTree();
    form.rtfMain->SetTextBytes(QByteArray());
    form.document().Encoding = {};
    form.CurrentFile.clear();
    form.SkipExitPrompt = true;
    form.CaptionLocked = true;
    UpdateCaption(form, 3);
    form.CaptionLocked = false;
}

void ShowTreeMenu(frmMain& form, const QPoint& globalPos)
{
    const QTreeWidgetItem* selected = form.tvFiles->currentItem();
    if (!selected || !selected->parent())
        return;
    const QStringList exitItems{QStringLiteral("mnuExit"), QStringLiteral("mnuExitSave"), QStringLiteral("mnuSep14")};
    for (const QString& name : exitItems)
        form.menuItem(name)->setVisible(false);
    form.menu(QStringLiteral("mnuFile"))->exec(globalPos);
    for (const QString& name : exitItems)
        form.menuItem(name)->setVisible(true);
}

} // namespace modMain
