/*
 * Further File menu commands of the main window: restoring the original from its backup, clearing
 * backup copies, showing properties, opening a new window and loading a dropped file. They work on
 * the form's single Document and its open-files tree. Before touching backup files they wait on
 * BackgroundCopies, so a copy in progress is neither read half-made nor put in place after its
 * file was deleted. Failures are reported through ShowMessage.
 */
#include "documents/OtherFileCommands.h"

#include "appearance/modTheme.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentIO.h"
#include "documents/FileProperties.h"
#include "documents/FileTree.h"
#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "platform/BackgroundCopies.h"
#include "platform/Shell.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTreeWidget>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString title() { return AppPaths::ApplicationTitle(); }

// The documents open in this window: their files must survive Clear Backups.
QSet<QString> openDocuments(const frmMain& form)
{
    // Every node key and the shown document's path are made absolute so they compare equal to the
    // absolute paths that entryInfoList gives.
    QSet<QString> open;
    for (QTreeWidgetItemIterator it(form.tvFiles); *it; ++it)
        open.insert(QFileInfo(modMain::NodeKey(*it)).absoluteFilePath());
    if (!form.document().Path().isEmpty())
        open.insert(QFileInfo(form.document().Path()).absoluteFilePath());
    return open;
}

void reportDropFailure(const QString& path)
{
    modMain::ShowMessage(QStringLiteral("An unknown error has occured whilst processing this file, the operation "
                                        "will now be cancelled") +
                             kCrLf + kCrLf + QStringLiteral("Filename: ") + modMain::GetFileName(path) + kCrLf +
                             QStringLiteral("Path: ") + path,
                         modMain::vbExclamation, title(), QString(), 0, true);
}
} // namespace

namespace modMain {

void FileMenuOpening(frmMain& form)
{
    // Reopen is offered only while the document has a backup path.
    form.menuItem(QStringLiteral("mnuReOpen"))->setEnabled(!form.document().BackupPath().isEmpty());
}

void ReOpenOriginal(frmMain& form)
{
    if (ShowMessage(QStringLiteral("Are you sure you wish to restore the original file?"), vbYesNo + vbQuestion,
                    title()) != vbYes)
        return;
    Document& document = form.document();
    // The backup path is read before the wait; the wait then lets a copy still being made finish
    // before the file's existence is checked.
    const QString original = document.BackupPath();
    // A copy still being made is the original to restore.
    BackgroundCopies::WaitForAll();
    if (original.isEmpty()) {
        ShowMessage(QStringLiteral("No original to restore"), vbInformation, title());
        return;
    }
    if (!FileExists(original)) {
        ShowMessage(QStringLiteral("Cannot restore original, ") + original + QStringLiteral(" is missing or invalid"),
                    vbCritical, title(), QString(), 0, true);
        return;
    }
    QByteArray bytes;
    // When the read fails the restore stops and the editor keeps its current text.
    if (!ReadDocument(original, &bytes))
        return;
    document.ShowFileBytes(bytes);
    // The restored text is the current document's until it is saved.
    document.SetModified(true);
    // The caret goes to the start of the restored text.
    form.rtfMain->SetSelStart(0);
    modTheme::LoadTheme(*form.rtfMain, form.menus());
}

void ClearBackups(frmMain& form)
{
    // A copy being made would be put in place after its file was deleted.
    BackgroundCopies::WaitForAll();
    const QDir folder(AppPaths::DocumentFolder());
    const QSet<QString> open = openDocuments(form);
    bool deletedAll = true;
    bool found = false;
    // Only *.pyxn files directly in the document folder are considered, hidden ones included;
    // files of documents open in this window are skipped.
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.pyxn")}, QDir::Files | QDir::Hidden)) {
        if (open.contains(file.absoluteFilePath()))
            continue;
        found = true;
        // The remove comes before the &&, so every file is still tried after one removal fails;
        // one failure is enough to make deletedAll false.
        deletedAll = QFile::remove(file.absoluteFilePath()) && deletedAll;
    }
    // Reopen is disabled only when at least one file was found and every found file was removed;
    // when none was found, the menu item is left as it was.
    if (found && deletedAll)
        form.menuItem(QStringLiteral("mnuReOpen"))->setEnabled(false);
}

void Properties(frmMain& form)
{
    const Document& document = form.document();
    if (document.IsUntitled())
        return;
    QString error;
    // The encoding text is followed by ", chosen" or ", detected", according to the document's
    // EncodingOrigin.
    const QString encoding =
        document.EncodingText() + (document.Origin() == Document::EncodingOrigin::Chosen ? QStringLiteral(", chosen")
                                                                                          : QStringLiteral(", detected"));
    // A false result carries the reason in error, which goes into the message.
    if (!modProperties::ShowFileProperties(document.Path(), encoding, &form, &error))
        ShowMessage(QStringLiteral("An error has occured whilst trying to show the properties dialog for: ") +
                        document.Path() + kCrLf + kCrLf + QStringLiteral("Error: 53") + kCrLf + kCrLf +
                        QStringLiteral("Description: ") + error,
                    vbExclamation, title(), QString(), 0, true);
}

// Starts another process from this program's own executable.
void NewWindow(frmMain&) { Shell::Start(QCoreApplication::applicationFilePath()); }

void FileDropped(frmMain& form, const QStringList& paths)
{
    Document& document = form.document();
    // An empty drop is reported with the current document's path.
    if (paths.isEmpty()) {
        reportDropFailure(document.Path());
        return;
    }
    const QString path = paths.first();
    // The window title is set to the dropped file's name before the file is read, so it stays even
    // when the read then fails.
    form.setWindowTitle(GetFileName(path));
    QFile file(path);
    // Directories and files that cannot be opened are refused.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        reportDropFailure(path);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportDropFailure(path);
        return;
    }
    // The dropped file's text, in the encoding its bytes have.
    QByteArray text;
    // When decoding with the detected encoding fails, the raw bytes are used as the text.
    if (!TextEncoding::Decode(bytes, TextEncoding::Detect(bytes), &text))
        text = bytes;
    form.rtfMain->SetSelBytes(text);
    // The editor's whole text is written to ftemp.tmp in the document folder, with access for the
    // owner only.
    AtomicWrite::WriteFile(AppPaths::InDocumentFolder(QStringLiteral("ftemp.tmp")), form.rtfMain->TextView(),
                           AtomicWrite::Access::OwnerOnly);
    // The dropped file becomes the document's path and gets a tree node; AddFileToTree refuses a
    // path that is already open.
    document.SetPath(path);
    AddFileToTree(*form.tvFiles, GetFileName(path), path);
    UpdateCaption(form, document, 1);
}

} // namespace modMain
