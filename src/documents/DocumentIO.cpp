/*
 * Reads, loads and saves documents for the file commands, turning each failure into a message box.
 * whyNotReadable screens a path before any open, and reportFailure lays out the message.
 * LoadDocument checks the path, asks about its size, points the document at it and loads, putting
 * back the former path and caption if anything fails. SaveDocumentTo asks before writing edits,
 * writes, and on an encoding that cannot hold the text offers UTF-8 and writes once more.
 */
#include "documents/DocumentIO.h"

#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {
// Separates the parts of every message built here.
const QString kCrLf = QStringLiteral("\r\n");
// Files above this size are opened only when the user says so.
constexpr qint64 kAskAboveBytes = qint64(1024) * 1024 * 1024;

// Why a path cannot be read as a document, or an empty string.
QString whyNotReadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (info.isDir())
        return QStringLiteral("This is a folder, not a file.");
    // A pipe or a device would block or never end.
    if (!info.isFile())
        return QStringLiteral("This is not an ordinary file (a device or a pipe).");
    return QString();
}

// Layout: title joined to what (which starts with a space, as in " could not open the file:"), a
// blank line, the path, a blank line, the reason, then tail after one more blank line only when
// tail is given.
void reportFailure(const QString& what, const QString& path, const QString& reason, const QString& tail = QString())
{
    QString prompt = AppPaths::ApplicationTitle() + what + kCrLf + kCrLf + path + kCrLf + kCrLf + reason;
    if (!tail.isEmpty())
        prompt += kCrLf + kCrLf + tail;
    modMain::ShowMessage(prompt, modMain::vbExclamation, AppPaths::ApplicationTitle(), QString(), 0, true);
}
} // namespace

namespace modMain {

bool ReadDocument(const QString& path, QByteArray* bytes)
{
    QString reason = whyNotReadable(path);
    if (reason.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            *bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return true;
        }
        // Reached when the checks pass but opening or reading fails; QFile's own error text
        // becomes the reason.
        reason = file.errorString();
    }
    reportFailure(QStringLiteral(" could not open the file:"), path, reason);
    return false;
}

bool ConfirmLoadSize(const QString& path)
{
    const qint64 size = QFileInfo(path).size();
    // A file of exactly 1073741824 bytes still passes without a question; a missing file reports
    // size 0 and passes too.
    if (size <= kAskAboveBytes)
        return true;
    // One decimal place: a file of 1610612736 bytes shows as "1.5".
    const QString gigabytes = QString::number(double(size) / (1024.0 * 1024 * 1024), 'f', 1);
    const QString prompt =
        path + kCrLf + kCrLf +
        QStringLiteral("This file is %1 GB. A file this big takes a long time ").arg(gigabytes) +
        QStringLiteral("to load and a lot of memory to edit.") + kCrLf + kCrLf +
        QStringLiteral("Open it anyway?");
    return ShowMessage(prompt, vbYesNo + vbQuestion, AppPaths::ApplicationTitle()) == vbYes;
}

bool SaveDocumentTo(Document& document, const QString& path)
{
    // A declined confirmation writes nothing and shows nothing more.
    if (!ConfirmWritingEdits(document, path))
        return false;
    Document::WriteResult written = document.Write(path);
    if (written.status == Document::WriteResult::Unencodable) {
        // The encoding cannot hold what was typed: nothing is written without the person's word.
        const QString prompt =
            QStringLiteral("This document is in %1, which cannot hold some of the characters it now holds.")
                .arg(TextEncoding::Name(document.Encoding().kind)) +
            kCrLf + kCrLf + QStringLiteral("Would you like to save it as UTF-8 instead?");
        if (ShowMessage(prompt, vbYesNo + vbQuestion, AppPaths::ApplicationTitle()) != vbYes)
            return false;
        document.SetEncoding(TextEncoding::Encoding{TextEncoding::Kind::Utf8, false});
        // The switch to UTF-8 stays even if this second write fails; its result goes through the
        // same check below.
        written = document.Write(path);
    }
    if (written.ok())
        return true;
    // An empty keptCopy means the old file was left untouched; otherwise the tail names the copy
    // made before the rewrite.
    reportFailure(QStringLiteral(" could not save the file:"), path, written.error,
                  written.keptCopy.isEmpty()
                      ? QStringLiteral("The file was not changed and your text is still in the editor.")
                      : QStringLiteral("The file may be incomplete. A copy of it as it was before is in %1, and "
                                       "your text is still in the editor.")
                            .arg(QDir::toNativeSeparators(written.keptCopy)));
    return false;
}

bool LoadDocument(QWidget& window, Document& document, const QString& path)
{
    QString reason = whyNotReadable(path);
    // The size question is asked only for a readable path, so an unreadable one goes straight to
    // the error message.
    if (reason.isEmpty() && !ConfirmLoadSize(path))
        return false;
    // Taken before SetPath so that a failed load can restore both.
    const QString previousFile = document.Path();
    const QString previousCaption = window.windowTitle();
    if (reason.isEmpty()) {
        document.SetPath(path);
        UpdateCaption(window, document, 2);
        // On failure Load fills reason, which sends control into the restoring branch.
        document.Load(path, &reason);
    }
    if (!reason.isEmpty()) {
        // The document shown before stays, with its name and caption.
        document.SetPath(previousFile);
        window.setWindowTitle(previousCaption);
        reportFailure(QStringLiteral(" could not open the file:"), path, reason);
        return false;
    }
    UpdateCaption(window, document, 1);
    document.Pane().SetSelStart(0);
    TellHowShown(document);
    return true;
}

SaveAnswer AskToSaveFirst(const QString& question)
{
    // Any answer other than Yes or No, such as Esc or closing the box, counts as Cancel.
    switch (ShowMessage(question, vbYesNoCancel + vbQuestion, AppPaths::ApplicationTitle())) {
    case vbYes:
        return SaveAnswer::Save;
    case vbNo:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

} // namespace modMain
