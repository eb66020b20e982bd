#include "documents/DocumentIO.h"

#include "app/AppPaths.h"
#include "app/AtomicWrite.h"
#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/FileCommands.h"
#include "settings/ShowMessage.h"
#include "ui/EditorPane.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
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
        reason = file.errorString();
    }
    reportFailure(QStringLiteral(" could not open the file:"), path, reason);
    return false;
}

bool ConfirmLoadSize(const QString& path)
{
    const qint64 size = QFileInfo(path).size();
    if (size <= kAskAboveBytes)
        return true;
    const QString gigabytes = QString::number(double(size) / (1024.0 * 1024 * 1024), 'f', 1);
    const QString prompt =
        path + kCrLf + kCrLf +
        QStringLiteral("This file is %1 GB. A file this big takes a long time ").arg(gigabytes) +
        QStringLiteral("to load and a lot of memory to edit.") + kCrLf + kCrLf +
        QStringLiteral("Open it anyway?");
    return ShowMessage(prompt, vbYesNo + vbQuestion, AppPaths::ApplicationTitle()) == vbYes;
}

bool WriteEditorText(frmMain& form, const QString& path)
{
    Document& document = form.document();
    QByteArray bytes;
    if (!document.FileBytes(&bytes)) {
        // The encoding cannot hold what was typed: nothing is written without the person's word.
        const QString prompt =
            QStringLiteral("This document is in %1, which cannot hold some of the characters it now holds.")
                .arg(TextEncoding::Name(document.Encoding.kind)) +
            kCrLf + kCrLf + QStringLiteral("Would you like to save it as UTF-8 instead?");
        if (ShowMessage(prompt, vbYesNo + vbQuestion, AppPaths::ApplicationTitle()) != vbYes)
            return false;
        document.Encoding = TextEncoding::Encoding{TextEncoding::Kind::Utf8, false};
        document.FileBytes(&bytes);
    }
    const AtomicWrite::DocumentWrite written = AtomicWrite::WriteDocument(path, bytes, SavingCopyPathFor(path));
    if (written.error.isEmpty())
        return true;
    reportFailure(QStringLiteral(" could not save the file:"), path, written.error,
                  written.keptCopy.isEmpty()
                      ? QStringLiteral("The file was not changed and your text is still in the editor.")
                      : QStringLiteral("The file may be incomplete. A copy of it as it was before is in %1, and "
                                       "your text is still in the editor.")
                            .arg(QDir::toNativeSeparators(written.keptCopy)));
    return false;
}

bool LoadDocument(frmMain& form, const QString& path)
{
    QString reason = whyNotReadable(path);
    if (reason.isEmpty() && !ConfirmLoadSize(path))
        return false;
    const QString previousFile = form.CurrentFile;
    const QString previousCaption = form.windowTitle();
    if (reason.isEmpty()) {
        form.CurrentFile = path;
        UpdateCaption(form, 2);
        reason = form.document().Load(path);
    }
    if (!reason.isEmpty()) {
        // The document shown before stays, with its name and caption.
        form.CurrentFile = previousFile;
        form.setWindowTitle(previousCaption);
        reportFailure(QStringLiteral(" could not open the file:"), path, reason);
        return false;
    }
    UpdateCaption(form, 1);
    form.rtfMain->SetSelStart(0);
    return true;
}

SaveAnswer AskToSaveFirst(const QString& question)
{
    switch (ShowMessage(question, vbYesNoCancel + vbQuestion, AppPaths::ApplicationTitle())) {
    case vbYes:
        return SaveAnswer::Save;
    case vbNo:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

bool OfferToSaveEdits(frmMain& form)
{
    if (!form.rtfMain->IsModified())
        return true;
    switch (AskToSaveFirst(QStringLiteral("Would you like to save your work first?"))) {
    case SaveAnswer::Save:
        return Save(form);
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return false;
}

} // namespace modMain
