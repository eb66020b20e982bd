/*
 * Carries out the File commands on the form's one current document: New, Open, Save, Save As,
 * Close and Clear, plus the reaction to a file changed by another program and the question about
 * unsaved edits that other commands use. All of them work on the form's Document, editor, file
 * tree and common dialog. Save hands untitled documents to SaveAs and asks AskBeforeOverwriting
 * before writing; each successful write ends in afterWrite, which marks the document saved,
 * refreshes its backup and the recent files. Open, Close and the reload after an outside change
 * bring text in through LoadDocument and reapply the theme afterwards.
 */
#include "documents/FileCommands.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileTree.h"
#include "documents/modRecent.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"
#include "ui/CommonDialog.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace {
// Pairs of a description and its patterns, all separated by bars, with the patterns of one
// description joined by semicolons.
const QString kOpenFilter = QStringLiteral(
    "Plain Text (*.txt)|*.txt|Pyx Dudor File (*.pyxn)|*.pyxn|Supported Documents (*.asp, *.php, *.js, *.htm, "
    "*.html, *.xml, *.cgi)|*.asp;*.php;*.js;*.htm;*.html;*.xml;*.cgi|All Files (*.*)|*.*");
const QString kSaveFilter = QStringLiteral("Plain Text File|*.txt|Pyx Dudor File|*.pyxn|All Files|*.*");

using modMain::SaveAnswer;

// kSaveFile is asked by New and Clear, kSaveWork by Open, Close and OfferToSaveEdits.
const QString kSaveFile = QStringLiteral("Would you like to save your file first?");
const QString kSaveWork = QStringLiteral("Would you like to save your work first?");

// Records a successful write of the current document: its backup copy and the recent files.
void afterWrite(frmMain& form, const QString& backupOf)
{
    Document& document = form.document();
    // backupOf is the path just written; the backup path changes only when BackupDocument
    // succeeds, and otherwise the earlier one stays.
    document.MarkSaved();
    QString backup;
    if (modMain::BackupDocument(backupOf, &backup))
        document.SetBackupPath(backup);
    modRecent::AddRecentFile(form, document.Path());
    modRecent::LoadRecentFilesReported(form);
}

// The untitled document that New makes: its empty file and its node.
void addUntitledDocument(frmMain& form)
{
    // This is the path NewUntitled just gave the document, so this must run after NewUntitled, as
    // both branches of NewDocument do.
    const QString path = form.document().Path();
    modMain::CreateUntitledFile(path);
    modMain::AddFileToTree(*form.tvFiles, modMain::GetFileName(path), path);
}
} // namespace

namespace modMain {

void NewDocument(frmMain& form)
{
    Document& document = form.document();
    // An empty editor is replaced without a question.
    if (form.rtfMain->TextLength() != 0) {
        const SaveAnswer answer = AskToSaveFirst(kSaveFile);
        if (answer == SaveAnswer::Cancel)
            return;
        if (answer == SaveAnswer::Save) {
            // Choosing Save saves the document and returns; this call makes no new document.
            Save(form);
            return;
        }
        document.Empty();
        UpdateCaption(form, document, 0);
        document.NewUntitled();
        // Only the branch that discarded text adds the new untitled path to the recent files.
        modRecent::AddRecentFile(form, document.Path());
    } else {
        UpdateCaption(form, document, 0);
        document.NewUntitled();
        document.Empty();
    }
    addUntitledDocument(form);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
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
    // A cancelled dialog shows up as an empty file name, and Open stops with the text unchanged.
    if (path.isEmpty())
        return;
    Document& document = form.document();
    // A failed load returns before the backup, the recent files and the tree are touched.
    if (!LoadDocument(form, document, path))
        return;
    QString backup;
    if (BackupDocument(path, &backup))
        document.SetBackupPath(backup);
    modRecent::AddRecentFile(form, document.Path());
    modRecent::LoadRecentFilesReported(form);
    AddFileToTree(*form.tvFiles, GetFileName(document.Path()), path);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

OverwriteAnswer AskBeforeOverwriting(frmMain& form)
{
    const Document& document = form.document();
    // A file unchanged on disk is written without a question.
    if (!document.FileChangedOnDisk())
        return OverwriteAnswer::Write;
    const QString crlf = QStringLiteral("\r\n");
    const QString prompt =
        QDir::toNativeSeparators(document.Path()) + crlf + crlf +
        QStringLiteral("This file has been changed by another program since %1 opened or saved it.")
            .arg(AppPaths::ApplicationTitle()) +
        crlf + crlf + QStringLiteral("Yes: replace their version with your text.") + crlf +
        QStringLiteral("No: keep their version and save your text under another name.") + crlf +
        QStringLiteral("Cancel: save nothing.");
    // Yes writes over the file; No runs Save As and reports SavedElsewhere only when it wrote,
    // Stop otherwise; Cancel or a closed box stops.
    switch (ShowMessage(prompt, vbYesNoCancel + vbExclamation, AppPaths::ApplicationTitle())) {
    case vbYes:
        return OverwriteAnswer::Write;
    case vbNo:
        return SaveAs(form) ? OverwriteAnswer::SavedElsewhere : OverwriteAnswer::Stop;
    default:
        return OverwriteAnswer::Stop;
    }
}

bool Save(frmMain& form)
{
    Document& document = form.document();
    // A document with no path, or an untitled one, always goes to SaveAs.
    if (document.Path().isEmpty() || document.IsUntitled())
        return SaveAs(form);
    switch (AskBeforeOverwriting(form)) {
    case OverwriteAnswer::Write:
        break;
    case OverwriteAnswer::SavedElsewhere:
        // SaveAs has already written and run afterWrite, so Save reports success without writing
        // to the old path.
        return true;
    case OverwriteAnswer::Stop:
        return false;
    }
    QString target = document.Path();
    // A doubled extension is written once: the path notes.pyxn.pyxn is written to notes.pyxn,
    // while the document keeps its path and afterWrite is given that path.
    target.replace(QStringLiteral(".pyxn.pyxn"), QStringLiteral(".pyxn"));
    if (!SaveDocumentTo(document, target))
        return false;
    afterWrite(form, document.Path());
    return true;
}

bool SaveAs(frmMain& form)
{
    Document& document = form.document();
    // Kept to tell whether the file tree needs a new node afterwards.
    const QString previous = document.Path();
    form.cDialog->CancelError = false;
    form.cDialog->DialogTitle = QStringLiteral("Save File As");
    form.cDialog->Filter = kSaveFilter;
    form.cDialog->ShowSave();
    const QString path = form.cDialog->FileName;
    // An empty name or a failed write returns false with the document's path unchanged.
    if (path.isEmpty() || !SaveDocumentTo(document, path))
        return false;
    // The document takes the new path only after its text reached it.
    document.SetPath(path);
    UpdateCaption(form, document, 1);
    afterWrite(form, path);
    // Saving under the same path adds no second node.
    if (path != previous)
        AddFileToTree(*form.tvFiles, GetFileName(path), path);
    return true;
}

void Close(frmMain& form)
{
    Document& document = form.document();
    if (document.Path().isEmpty())
        return;
    // Edits not yet in the file, or a file that differs from its backup, are offered for saving.
    if (document.IsModified() || BackupDiffers(document.Path())) {
        const SaveAnswer answer = AskToSaveFirst(kSaveWork);
        if (answer == SaveAnswer::Cancel || (answer == SaveAnswer::Save && !Save(form)))
            return;
    }
    // Close acts on the current document's node, whichever node happens to be selected.
    QTreeWidgetItem* node = DocumentNode(*form.tvFiles, document);
    // Only a node with a parent is removed; the selection moves to the child now at its index, or
    // the last one: removing index 2 of 3 children selects child(min(2, 1)), index 1, and the
    // parent when none is left.
    if (node && node->parent()) {
        QTreeWidgetItem* parent = node->parent();
        const int index = parent->indexOfChild(node);
        delete node;
        QTreeWidgetItem* next = parent->child(qMin(index, parent->childCount() - 1));
        form.tvFiles->setCurrentItem(next ? next : parent);
    }
    QTreeWidgetItem* selected = form.tvFiles->currentItem();
    const QString key = selected ? NodeKey(selected) : QString();
    // The newly selected file becomes the current document when it loads.
    if (selected && selected->parent() && LoadDocument(form, document, key)) {
        modTheme::LoadTheme(*form.rtfMain, form.menus());
        return;
    }
    // Otherwise the first top-level node is selected and the document is emptied, its caption
    // updated and its path cleared, in that order.
    if (selected && selected->parent())
        form.tvFiles->setCurrentItem(form.tvFiles->topLevelItem(0));
    document.Empty();
    UpdateCaption(form, document, 3);
    document.ClearPath();
}

void Clear(frmMain& form)
{
    // An empty editor needs no clearing.
    if (form.rtfMain->TextLength() == 0)
        return;
    const SaveAnswer answer = AskToSaveFirst(kSaveFile);
    if (answer == SaveAnswer::Cancel)
        return;
    if (answer == SaveAnswer::Save) {
        // Saving here always shows the Save As dialog, and the text is not cleared afterwards.
        SaveAs(form);
        return;
    }
    Document& document = form.document();
    document.SetText(QByteArray());
    // Emptying is an edit of the document: a later Save writes the empty text.
    document.SetModified(true);
}

void FileChangedElsewhere(frmMain& form)
{
    // While a modal window is open nothing is asked and nothing reloads.
    if (QApplication::activeModalWidget())
        return;
    Document& document = form.document();
    const QString crlf = QStringLiteral("\r\n");
    // The question warns about losing edits only when the document has unsaved ones.
    const QString prompt =
        QDir::toNativeSeparators(document.Path()) + crlf + crlf +
        QStringLiteral("This file has been changed by another program.") + crlf + crlf +
        (document.IsModified()
             ? QStringLiteral("Would you like to load their version? The edits you have not saved would be replaced.")
             : QStringLiteral("Would you like to load it again?"));
    if (ShowMessage(prompt, vbYesNo + vbQuestion, AppPaths::ApplicationTitle()) != vbYes)
        return;
    // The same path is loaded again, replacing the text in the editor.
    if (LoadDocument(form, document, document.Path()))
        modTheme::LoadTheme(*form.rtfMain, form.menus());
}

bool OfferToSaveEdits(frmMain& form)
{
    // An unmodified document needs no question, and the caller may go on.
    if (!form.document().IsModified())
        return true;
    switch (AskToSaveFirst(kSaveWork)) {
    case SaveAnswer::Save:
        // True only when Save wrote the text, here or under another name.
        return Save(form);
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    // Reached only for a value outside the three answers, which counts as not going on.
    return false;
}

} // namespace modMain
