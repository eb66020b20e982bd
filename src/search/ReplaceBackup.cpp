/*
 * Backs up the editor's text before strings are replaced and puts it back on Undo. BackItUp writes
 * the text to a .pyxn file in the document folder, records that path in the RTS setting and keeps
 * in the dialog the path, the document's path and a SHA-1 of the bytes written. Undo reads the
 * setting, accepts it only for a .pyxn path in that folder, and checks it against the dialog's
 * backup, document and digest. It then replaces the document's text, deletes the file and backs up
 * anew.
 */
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "search/frmFind.h"
#include "search/LabelButton.h"
#include "search/modFind.h"
#include "settings/modSettings.h"
#include "settings/ShowMessage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QLatin1String kSuffix(".pyxn");

// Writes the one record that Undo reads back from the same section and key; an empty path clears
// it.
void saveRecord(const QString& path)
{
    modSettings::SaveSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"), QStringLiteral("RTS"),
                             path);
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QString baseNameFor(const QString& currentFile)
{
    // Every dot becomes an underscore, so a name "a.b" gives "a_b" and the backup "a_b.pyxn",
    // whose only dot is the suffix's.
    QString name = modMain::GetFileName(currentFile);
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

bool inDocumentFolder(const QString& path)
{
    // Separators are normalised and "." and ".." resolved first, so only an absolute path whose
    // parent folder is exactly the document folder passes; links are not followed here.
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    return info.isAbsolute() && info.absolutePath() == QDir::cleanPath(AppPaths::DocumentFolder());
}

// errno, read by the caller just after the write, is shown as the system error.
void reportBackupFailure(int errorNumber, int osError, const QString& description)
{
    const QString title = AppPaths::ApplicationTitle();
    const QStringList lines{
        title + QStringLiteral(" attempts to backup your file prior to your replacing strings."),
        QString(),
        QStringLiteral("Unfortunately, on this occasion, an unknown error has occured whilst "),
        QStringLiteral("attempting to do so."),
        QString(),
        QStringLiteral("Error number: ") + QString::number(errorNumber),
        QStringLiteral("Source: ") + title,
        QStringLiteral("Last DLL Error: ") + QString::number(osError),
        QString(),
        QStringLiteral("Description: ") + description,
        QStringLiteral("Because of this error, it may not be possible to restore your file after"),
        QStringLiteral("replacing the strings you wish to replace"),
    };
    modMain::ShowMessage(lines.join(kCrLf), modMain::vbExclamation, title, QString(), 0, true);
}

void reportCannotUndo()
{
    const QString title = AppPaths::ApplicationTitle();
    const QStringList lines{
        QStringLiteral("Cannot undo, operation failed"),
        QString(),
        QStringLiteral("Error code: OXPA454"),
        QStringLiteral("Backup status: File missing"),
        QStringLiteral("Restore status: Failed"),
        QStringLiteral("Status: Failed"),
        QString(),
        QStringLiteral("Additional Information: ") + title +
            QStringLiteral(" attempts to backup your file prior to your replacing strings."),
        QString(),
        QStringLiteral("Unfortunately, on this occasion, an unknown error has occured whilst "),
        QStringLiteral("attempting to do so."),
        QString(),
        QStringLiteral("Because of this error, ") + title +
            QStringLiteral(" is unable to undo the last operation"),
    };
    modMain::ShowMessage(lines.join(kCrLf), modMain::vbInformation, title, QString(), 0, true);
}

// Reads the backup named by the record when it is the one this dialog took of the document in
// the editor and is still as written. Returns false with *keepUndo telling whether a later Undo
// could still succeed (only when the editor shows another document).
bool readOwnBackup(const frmFind& dialog, const QString& record, QByteArray* bytes, bool* keepUndo)
{
    const modFind::ReplaceBackup& own = dialog.Backup;
    *keepUndo = false;
    if (own.path.isEmpty() || record != own.path)
        return false;
    if (own.document != dialog.document().Path()) {
        *keepUndo = true;
        return false;
    }
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    // A file changed since BackItUp wrote it, or a failed read, gives false because the digest or
    // the error check fails.
    return file.error() == QFileDevice::NoError && digestOf(*bytes) == own.digest;
}

} // namespace

namespace modFind {

QString ReplaceBackupPath(const QString& currentFile)
{
    return AppPaths::InDocumentFolder(baseNameFor(currentFile) + kSuffix);
}

QString OpenFormRecordPath(const QString& currentFile)
{
    return AppPaths::InDocumentFolder(baseNameFor(currentFile) + QLatin1Char('1') + kSuffix);
}

bool IsReplaceBackupPath(const QString& path)
{
    if (!path.endsWith(kSuffix) || !inDocumentFolder(path))
        return false;
    // A link in the folder may point anywhere: what it leads to must lie there as well.
    const QFileInfo info(path);
    // A path that does not exist and is no link passes on its name and folder; a dangling link has
    // an empty canonical path and fails below.
    if (!info.exists() && !info.isSymLink())
        return true;
    const QString target = info.canonicalFilePath();
    // The link's final target must also end in the suffix and lie in the document folder, with
    // both sides compared as canonical paths.
    return !target.isEmpty() && target.endsWith(kSuffix) &&
           QFileInfo(target).absolutePath() == QFileInfo(AppPaths::DocumentFolder()).canonicalFilePath();
}

bool BackItUp(frmFind& dialog)
{
    const Document& document = dialog.document();
    const QString path = ReplaceBackupPath(document.Path());
    // The path is recorded before the write, so a failed write clears the record again below.
    saveRecord(path);
    const QByteArrayView bytes = document.Pane().TextView();
    // Cleared so that the number reported on failure comes from this write.
    errno = 0;
    const QString error = AtomicWrite::WriteFile(path, bytes, AtomicWrite::Access::OwnerOnly);
    if (!error.isEmpty()) {
        reportBackupFailure(int(QFileDevice::WriteError), errno, error);
        dialog.lblUndo->setEnabled(false);
        saveRecord(QStringLiteral(""));
        // With no backup kept, readOwnBackup matches no record, so Undo cannot restore an older
        // file.
        dialog.Backup = ReplaceBackup();
        return false;
    }
    dialog.Backup = ReplaceBackup{path, document.Path(), digestOf(bytes)};
    dialog.lblUndo->setEnabled(true);
    return true;
}

void Undo(frmFind& dialog)
{
    const QString record = modSettings::GetSetting(AppPaths::ApplicationTitle(), QStringLiteral("MRU"),
                                                   QStringLiteral("RTS"), QStringLiteral(""));
    // A record naming a file outside the document folder is no record: it is never read or deleted.
    if (record.isEmpty() || !IsReplaceBackupPath(record)) {
        reportCannotUndo();
        dialog.lblUndo->setEnabled(false);
        return;
    }
    QByteArray bytes;
    bool keepUndo = false;
    if (!readOwnBackup(dialog, record, &bytes, &keepUndo)) {
        reportCannotUndo();
        // Undo stays enabled only when readOwnBackup found a backup taken of a document path other
        // than the dialog's present one.
        dialog.lblUndo->setEnabled(keepUndo);
        return;
    }
    Document& document = dialog.document();
    // The restored text is an edit of the document, which Undo takes back and the journal of
    // unsaved edits follows: it has not reached the document's file.
    document.ReplaceText(bytes);
    // The file is deleted only once its text is in the document; BackItUp then backs up the
    // restored text, which records the path and enables Undo again.
    QFile::remove(record);
    document.Pane().SetSelStart(0);
    BackItUp(dialog);
    modMain::ShowMessage(QStringLiteral("File restored"), modMain::vbInformation,
                         AppPaths::ApplicationTitle(), QString(), 0, false);
}

} // namespace modFind
