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
#include <QKeyEvent>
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

// Takes Enter and Space from the tree before its own handling, in which Space only selects.
class TreeKeys : public QObject
{
public:
    explicit TreeKeys(frmMain& form) : QObject(form.tvFiles), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        QTreeWidgetItem* selected = m_form.tvFiles->currentItem();
        if (!plain || !opens || !selected)
            return QObject::eventFilter(watched, event);
        modMain::SwitchToNode(m_form, selected);
        return true;
    }

private:
    frmMain& m_form;
};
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

void InstallTreeKeys(frmMain& form)
{
    form.tvFiles->installEventFilter(new TreeKeys(form));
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
