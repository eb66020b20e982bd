#include "app/JournalRecovery.h"

#include "documents/Caption.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/FileTree.h"
#include "documents/JournalFile.h"
#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundCopies.h"
#include "platform/SessionEnd.h"
#include "settings/ShowMessage.h"
#include "ui/frmMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A journal found in the document folder, locked by this copy while it decides.
struct Orphan
{
    QString path;
    QDateTime written;
    int fd = -1;
};

void release(Orphan& orphan)
{
    if (orphan.fd >= 0)
        ::close(orphan.fd);
    orphan.fd = -1;
}

// The journals whose lock is free: their copy died. A journal a running copy writes stays locked.
QList<Orphan> orphanJournals()
{
    QList<Orphan> found;
    const QDir folder(AppPaths::DocumentFolder());
    const QFileInfoList entries = folder.entryInfoList({QStringLiteral("*") + QLatin1String(JournalFile::kSuffix)},
                                                       QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& entry : entries) {
        const int fd = ::open(QFile::encodeName(entry.absoluteFilePath()).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        found.append(Orphan{entry.absoluteFilePath(), entry.lastModified(), fd});
    }
    return found;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char piece[64 * 1024];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got <= 0)
            break;
        bytes.append(piece, got);
    }
    return bytes;
}

bool matches(const JournalFile::Base& base, const QByteArray& bytes)
{
    return bytes.size() == base.size && JournalFile::ContentHash(bytes) == base.hash;
}

enum class BaseSource { None, File, BackupCopy, Empty };

TextEncoding::Encoding encodingFromKey(QByteArrayView key)
{
    const bool mark = key.endsWith("+mark");
    if (mark)
        key.chop(5);
    return TextEncoding::Encoding{TextEncoding::FromKey(key), mark};
}

// How the base's bytes become text.
TextEncoding::Encoding encodingOf(const JournalFile::Base& base)
{
    const qsizetype arrow = base.encoding.indexOf('>');
    return encodingFromKey(arrow < 0 ? QByteArrayView(base.encoding) : QByteArrayView(base.encoding).first(arrow));
}

// The encoding the document was to be saved in: after ">" when it was converted, else the base's.
TextEncoding::Encoding savedEncodingOf(const JournalFile::Base& base)
{
    const qsizetype arrow = base.encoding.indexOf('>');
    return arrow < 0 ? encodingOf(base) : encodingFromKey(QByteArrayView(base.encoding).sliced(arrow + 1));
}

// The bytes the journal's edits apply to: the file itself while it still holds them, else the
// document's backup copy when that does; an empty base needs no file at all.
BaseSource findBase(const JournalFile::Base& base, QByteArray* bytes)
{
    // The file, its backup copy, and the copies that saves in place keep while they rewrite it.
    QStringList candidates{base.path, modMain::BackupPathFor(base.path)};
    BackgroundCopies::WaitForAll();
    const QString savingCopy = QFileInfo(modMain::SavingCopyPathFor(base.path)).fileName();
    const QString savingStem = savingCopy.left(savingCopy.lastIndexOf(QLatin1String(".saving")) + 7);
    for (const QFileInfo& copy :
         QDir(AppPaths::DocumentFolder()).entryInfoList({savingStem + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        candidates << copy.absoluteFilePath();
    for (int i = 0; i < candidates.size(); ++i) {
        QFile file(candidates.at(i));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (TextEncoding::Decode(file.readAll(), encodingOf(base), bytes) && matches(base, *bytes))
            return i == 0 ? BaseSource::File : BaseSource::BackupCopy;
    }
    bytes->clear();
    return base.size == 0 && base.hash == JournalFile::ContentHash(QByteArrayView()) ? BaseSource::Empty
                                                                                   : BaseSource::None;
}

QString documentName(const QString& path)
{
    return modMain::IsUntitledPath(path) ? QStringLiteral("an untitled document (%1)").arg(modMain::GetFileName(path))
                                         : QDir::toNativeSeparators(path);
}

// Keeps the journal under a name that is not offered again, and says why once.
void keep(Orphan& orphan, const QString& why)
{
    const QString kept = orphan.path + QStringLiteral(".kept");
    const bool renamed = QFile::rename(orphan.path, kept);
    release(orphan);
    const QString title = AppPaths::ApplicationTitle();
    modMain::ShowMessage(title + QStringLiteral(" cannot recover unsaved edits: ") + why + kCrLf + kCrLf +
                             QStringLiteral("The edits are kept in ") +
                             QDir::toNativeSeparators(renamed ? kept : orphan.path) + QLatin1Char('.'),
                         modMain::vbExclamation, title, QString(), 0, true);
}

short ask(const JournalFile::Contents& contents, const QDateTime& written)
{
    const QString title = AppPaths::ApplicationTitle();
    const QLocale locale;
    QString prompt =
        title + QStringLiteral(" stopped without closing, and edits to ") + documentName(contents.path) +
        QStringLiteral(" were never saved:") + kCrLf + kCrLf +
        QStringLiteral("%1 edits, %2 bytes typed or pasted, the last at %3.")
            .arg(contents.edits.size())
            .arg(contents.insertedBytes)
            .arg(locale.toString(written, QLocale::ShortFormat));
    if (contents.damaged)
        prompt += kCrLf + kCrLf +
                  QStringLiteral("Part of the journal of them is damaged: %1 later edits could not be read and "
                                 "cannot be recovered. The journal is kept as it is in %2.")
                      .arg(contents.unreadableRecords)
                      .arg(QDir::toNativeSeparators(AppPaths::DocumentFolder()));
    prompt += kCrLf + kCrLf + QStringLiteral("Would you like to recover them?");
    // No throws the edits away; Esc and the close box are Cancel, which keeps them for the next start.
    return modMain::ShowMessage(prompt, modMain::vbYesNoCancel + modMain::vbQuestion, title, QString(), 0, true);
}

// Shows the rebuilt text as the current document, unsaved. A backup copy is taken of the file
// only while it holds the base: a base found in the backup copy must stay there.
void show(frmMain& form, const QString& path, const QByteArray& text, BaseSource source,
          TextEncoding::Encoding encoding)
{
    Document& document = form.document();
    if (!modMain::TreeNode(*form.tvFiles, path)) {
        const bool untitled = modMain::IsUntitledPath(path);
        modMain::AddFileToTree(*form.tvFiles, untitled ? modMain::GetFileName(path) : path, path);
        QString backup;
        if (!untitled && source == BaseSource::File && modMain::BackupDocument(path, &backup))
            document.SetBackupPath(backup);
    }
    document.SetPath(path);
    document.SetText(text, encoding);
    document.SetModified(true);
    modMain::UpdateCaption(form, document, 1);
    form.rtfMain->SetSelStart(0);
}

} // namespace

namespace modMain {

bool OfferJournals(frmMain& form)
{
    QList<Orphan> orphans = orphanJournals();
    bool recovered = false;
    for (Orphan& orphan : orphans) {
        // Once one is taken back, or the session ends, the rest wait for the next start.
        if (recovered || SessionEnd::Ended()) {
            release(orphan);
            continue;
        }
        const JournalFile::Contents contents = JournalFile::Read(readAll(orphan.fd));
        if (!contents.valid && !contents.headerCut) {
            keep(orphan, QStringLiteral("a journal of them cannot be read."));
            continue;
        }
        // No edit reached the disk: there is nothing to offer.
        if (contents.edits.isEmpty() && !contents.damaged) {
            QFile::remove(orphan.path);
            release(orphan);
            continue;
        }
        const short answer = ask(contents, orphan.written);
        if (SessionEnd::Ended() || answer == vbCancel) {
            release(orphan);
            continue;
        }
        // A damaged journal is kept aside whatever the answer: what could not be read stays there.
        if (contents.damaged)
            QFile::copy(orphan.path, orphan.path + QStringLiteral(".damaged"));
        if (answer != vbYes) {
            QFile::remove(orphan.path);
            release(orphan);
            continue;
        }
        QByteArray text;
        const BaseSource source = findBase(contents.base, &text);
        if (source == BaseSource::None) {
            keep(orphan, documentName(contents.base.path) +
                             QStringLiteral(" has changed since they were made, and no copy of it as it was is left."));
            continue;
        }
        if (!JournalFile::Apply(contents.edits, &text)) {
            keep(orphan, QStringLiteral("they do not fit ") + documentName(contents.base.path) + QLatin1Char('.'));
            continue;
        }
        show(form, contents.path, text, source, savedEncodingOf(contents.base));
        // The same journal goes on with the next edits, from the same base, until the text is saved.
        form.document().AdoptJournal(orphan.path, orphan.fd, contents.wholeBytes);
        orphan.fd = -1;
        recovered = true;
    }
    return recovered;
}

} // namespace modMain
