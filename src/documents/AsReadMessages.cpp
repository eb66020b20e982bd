// What the person is told about a document shown as its file's bytes, and asked before edits are
// written among bytes that are not UTF-8 text.
#include "documents/DocumentIO.h"

#include "documents/Document.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

using TextEncoding::AsReadCause;

// UTF-16 in an odd number of bytes: its last character is cut short (a mark is two bytes).
bool oddUtf16(const QString& path)
{
    // QFileInfo gives 0 for a file it cannot read, which counts as even, so the general
    // broken-characters wording is used then.
    const qint64 size = QFileInfo(path).size();
    return size % 2 != 0;
}

QString noticeFor(const Document& document)
{
    const QString name = QFileInfo(document.Path()).fileName();
    const TextEncoding::AsRead why = document.WhyAsRead();
    // A Utf8 cause falls through to an empty notice, and TellHowShown shows nothing for empty
    // text.
    switch (why.cause) {
    case AsReadCause::StrayBytes:
        // One stray byte gets singular wording; 3 gives "with 3 bytes that are not UTF-8" and
        // "They are shown as byte marks".
        return why.strayBytes == 1
                   ? QStringLiteral("%1 is UTF-8 text with 1 byte that is not UTF-8. It is shown as a byte mark "
                                    "and written back unchanged.")
                         .arg(name)
                   : QStringLiteral("%1 is UTF-8 text with %2 bytes that are not UTF-8. They are shown as byte "
                                    "marks and written back unchanged.")
                         .arg(name)
                         .arg(why.strayBytes);
    case AsReadCause::BrokenUtf16:
        return (oddUtf16(document.Path())
                    ? QStringLiteral("%1 looks like UTF-16 text, but it has an odd number of bytes, so its last "
                                     "character is cut short.")
                    : QStringLiteral("%1 looks like UTF-16 text, but some of its characters are broken."))
                   .arg(name) +
               kCrLf + kCrLf +
               QStringLiteral("It is shown as its bytes, and saved unedited it is written back unchanged. Text "
                              "you type would be written as UTF-8, not UTF-16: you are asked before it is saved.");
    case AsReadCause::NotText:
        return QStringLiteral("%1 does not look like text: it holds NUL bytes, or other bytes that text does not.")
                   .arg(name) +
               kCrLf + kCrLf +
               QStringLiteral("It is shown as its bytes, and saved unedited it is written back unchanged. Editing "
                              "it may damage it: you are asked before your edits are saved.");
    case AsReadCause::Utf8:
        break;
    }
    return QString();
}
} // namespace

namespace modMain {

void TellHowShown(Document& document)
{
    // AsReadToTell decides whether this document has anything to report at all.
    if (!document.AsReadToTell())
        return;
    const QString notice = noticeFor(document);
    if (!notice.isEmpty())
        ShowMessage(notice, vbInformation, AppPaths::ApplicationTitle());
}

bool ConfirmWritingEdits(Document& document, const QString& path)
{
    // When EditsMayDamageFile is false, the write goes ahead with no question.
    if (!document.EditsMayDamageFile())
        return true;
    const QString why =
        document.WhyAsRead().cause == AsReadCause::BrokenUtf16
            ? QStringLiteral("This file is shown as its bytes because it is not valid UTF-16. What you typed would "
                             "be written into it as UTF-8, not UTF-16, so it would not read as text there.")
            : QStringLiteral("This file is shown as its bytes because it does not look like text. What you typed "
                             "would be written among those bytes, which may damage the file.");
    const QString prompt =
        QDir::toNativeSeparators(path) + kCrLf + kCrLf + why + kCrLf + kCrLf + QStringLiteral("Save it anyway?");
    // Any answer other than Yes cancels the write. A Yes is passed to the document through
    // AcceptDamagingEdits before true is returned.
    if (ShowMessage(prompt, vbYesNo + vbExclamation, AppPaths::ApplicationTitle()) != vbYes)
        return false;
    document.AcceptDamagingEdits();
    return true;
}

// The fixed wording names no file, so the same text serves every document.
QString EditsNotAutoSaved()
{
    return QStringLiteral("This file is shown as its bytes, which are not UTF-8 text, and your edits may damage "
                          "it. Save it to choose what to do.");
}

} // namespace modMain
