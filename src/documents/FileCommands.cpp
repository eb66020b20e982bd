#include "documents/FileCommands.h"

#include "app/AppPaths.h"
#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/modRecent.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QFile>
#include <QTreeWidget>

namespace {
const QString kOpenFilter = QStringLiteral(
    "Plain Text (*.txt)|*.txt|Pyx Dudor File (*.pyxn)|*.pyxn|Supported Documents (*.asp, *.php, *.js, *.htm, "
    "*.html, *.xml, *.cgi)|*.asp;*.php;*.js;*.htm;*.html;*.xml;*.cgi|All Files (*.*)|*.*");
const QString kSaveFilter = QStringLiteral("Plain Text File|*.txt|Pyx Dudor File|*.pyxn|All Files|*.*");

using modMain::SaveAnswer;

const QString kSaveFile = QStringLiteral("Would you like to save your file first?");
const QString kSaveWork = QStringLiteral("Would you like to save your work first?");

// Records a successful write of the current document: its backup copy and the recent files.
void afterWrite(frmMain& form, const QString& backupOf)
{
    form.rtfMain->SetModified(false);
    QString backup;
    if (modMain::BackupDocument(backupOf, &backup))
        form.LastBackupPath = backup;
    modRecent::AddRecentFile(form, form.CurrentFile);
    modRecent::LoadRecentFilesReported(form);
}

// The untitled document that New makes: its empty file and its node.
void addUntitledDocument(frmMain& form)
{
    QFile file(form.CurrentFile);
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
    form.AddFileToTree(modMain::GetFileName(form.CurrentFile), form.CurrentFile);
}

// The current document's node: the node keyed by CurrentFile, or, when a backup copy was loaded in
// place of a missing file, the node of that file (the selected one first).
QTreeWidgetItem* currentNode(frmMain& form)
{
    if (QTreeWidgetItem* node = form.treeNode(form.CurrentFile))
        return node;
    const auto standsFor = [&form](const QTreeWidgetItem* node) {
        return node && node->parent() &&
               modMain::BackupPathFor(node->data(0, frmMain::KeyRole).toString()) == form.CurrentFile;
    };
    if (standsFor(form.tvFiles->currentItem()))
        return form.tvFiles->currentItem();
    for (QTreeWidgetItemIterator it(form.tvFiles); *it; ++it)
        if (standsFor(*it))
            return *it;
    return nullptr;
}

void emptyEditor(frmMain& form)
{
    form.rtfMain->SetTextBytes(QByteArray());
    form.rtfMain->SetModified(false);
    // A new document is UTF-8.
    form.document().Encoding = {};
}
} // namespace

namespace modMain {

void NewDocument(frmMain& form)
{
    if (form.rtfMain->TextLength() != 0) {
        const SaveAnswer answer = AskToSaveFirst(kSaveFile);
        if (answer == SaveAnswer::Cancel)
            return;
        if (answer == SaveAnswer::Save) {
            Save(form);
            return;
        }
        emptyEditor(form);
        UpdateCaption(form, 0);
        modRecent::AddRecentFile(form, form.CurrentFile);
    } else {
        UpdateCaption(form, 0);
        emptyEditor(form);
    }
    addUntitledDocument(form);
    modTheme::LoadTheme(form);
}

void Open(frmMain& form)
{
    // Cancel, or a save asked for that did not happen (a failed write, a cancelled Save As), keeps
    // the text.
    if (form.rtfMain->TextLength() != 0) {
        const SaveAnswer answer = AskToSaveFirst(kSaveWork);
        if (answer == SaveAnswer::Cancel || (answer == SaveAnswer::Save && !Save(form)))
            return;
    }
    form.cDialog->CancelError = false;
    form.cDialog->DialogTitle = QStringLiteral("Open File");
    form.cDialog->Filter = kOpenFilter;
    form.cDialog->ShowOpen();
    const QString path = form.cDialog->FileName;
    if (path.isEmpty())
        return;
    if (!LoadDocument(form, path))
        return;
    QString backup;
    if (BackupDocument(path, &backup))
        form.LastBackupPath = backup;
    modRecent::AddRecentFile(form, form.CurrentFile);
    modRecent::LoadRecentFilesReported(form);
    form.AddFileToTree(GetFileName(form.CurrentFile), path);
    modTheme::LoadTheme(form);
}

bool Save(frmMain& form)
{
    if (form.CurrentFile.isEmpty() || IsUntitledPath(form.CurrentFile))
        return SaveAs(form);
    QString target = form.CurrentFile;
    target.replace(QStringLiteral(".pyxn.pyxn"), QStringLiteral(".pyxn"));
    if (!WriteEditorText(form, target))
        return false;
    afterWrite(form, form.CurrentFile);
    return true;
}

bool SaveAs(frmMain& form)
{
    const QString previous = form.CurrentFile;
    form.cDialog->CancelError = false;
    form.cDialog->DialogTitle = QStringLiteral("Save File As");
    form.cDialog->Filter = kSaveFilter;
    form.cDialog->ShowSave();
    const QString path = form.cDialog->FileName;
    if (path.isEmpty() || !WriteEditorText(form, path))
        return false;
    form.CurrentFile = path;
    UpdateCaption(form, 1);
    afterWrite(form, path);
    if (path != previous)
        form.AddFileToTree(GetFileName(form.CurrentFile), form.CurrentFile);
    return true;
}

void Close(frmMain& form)
{
    if (form.CurrentFile.isEmpty())
        return;
    // Edits not yet in the file, or a file that differs from its backup, are offered for saving.
    if (form.rtfMain->IsModified() || BackupDiffers(form.CurrentFile)) {
        const SaveAnswer answer = AskToSaveFirst(kSaveWork);
        if (answer == SaveAnswer::Cancel || (answer == SaveAnswer::Save && !Save(form)))
            return;
    }
    // Close acts on the current document's node, whichever node happens to be selected.
    QTreeWidgetItem* node = currentNode(form);
    if (node && node->parent()) {
        QTreeWidgetItem* parent = node->parent();
        const int index = parent->indexOfChild(node);
        delete node;
        QTreeWidgetItem* next = parent->child(qMin(index, parent->childCount() - 1));
        form.tvFiles->setCurrentItem(next ? next : parent);
    }
    QTreeWidgetItem* selected = form.tvFiles->currentItem();
    const QString key = selected ? selected->data(0, frmMain::KeyRole).toString() : QString();
    if (selected && selected->parent() && LoadDocument(form, key)) {
        modTheme::LoadTheme(form);
        return;
    }
    if (selected && selected->parent())
        form.tvFiles->setCurrentItem(form.tvFiles->topLevelItem(0));
    emptyEditor(form);
    UpdateCaption(form, 3);
}

void Clear(frmMain& form)
{
    if (form.rtfMain->TextLength() == 0)
        return;
    const SaveAnswer answer = AskToSaveFirst(kSaveFile);
    if (answer == SaveAnswer::Cancel)
        return;
    if (answer == SaveAnswer::Save) {
        SaveAs(form);
        return;
    }
    form.rtfMain->SetTextBytes(QByteArray());
    // Emptying is an edit of the document: a later Save writes the empty text.
    form.rtfMain->SetModified(true);
}

} // namespace modMain
