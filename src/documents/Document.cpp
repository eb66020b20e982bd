#include "documents/Document.h"

#include "documents/DocumentFiles.h"
#include "documents/EditJournal.h"
#include "documents/JournalFile.h"
#include "platform/AppPaths.h"
#include "platform/AtomicWrite.h"
#include "settings/ShowMessage.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

Document::Document(EditorPane& pane, QObject* parent) : QObject(parent), m_pane(pane)
{
    pane.SetEditListener(this);
}

Document::~Document()
{
    EndJournal();
    m_pane.SetEditListener(nullptr);
}

bool Document::IsUntitled() const { return modMain::IsUntitledPath(m_path); }

void Document::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    // Nothing is known of the other file; a journal under way follows the new name.
    m_onDisk = OnDisk{};
    if (m_journal)
        m_journal->Append(JournalFile::EncodePath(path));
    Q_EMIT PathChanged();
}

namespace {
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    quint64 inode = 0;
};

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    // Only an ordinary file counts: a folder in its place is no version of the document.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}
} // namespace

void Document::textIsOnDisk(bool onDisk)
{
    if (!onDisk) {
        m_onDisk.matches = false;
        return;
    }
    const FileStamp stamp = stampOf(m_path);
    m_onDisk.known = stamp.exists;
    m_onDisk.matches = stamp.exists;
    m_onDisk.encoding = m_encoding;
    m_onDisk.size = stamp.size;
    m_onDisk.modifiedNs = stamp.modifiedNs;
    m_onDisk.inode = stamp.inode;
}

bool Document::fileUnchangedSinceKnown() const
{
    const FileStamp stamp = stampOf(m_path);
    return m_onDisk.known && stamp.exists && stamp.size == m_onDisk.size && stamp.modifiedNs == m_onDisk.modifiedNs &&
           stamp.inode == m_onDisk.inode;
}

bool Document::FileChangedOnDisk() const
{
    return m_onDisk.known && stampOf(m_path).exists && !fileUnchangedSinceKnown();
}

void Document::SetPath(const QString& path) { setPath(path); }

QString Document::NewUntitled()
{
    setPath(modMain::NewUntitledPath());
    return m_path;
}

void Document::ClearPath() { setPath(QString()); }

TextFormat Document::Format() const { return TextFormat{m_encoding, m_pane.GetLineEnd()}; }

bool Document::SetEncoding(TextEncoding::Encoding encoding)
{
    QByteArray bytes;
    if (!fileBytes(encoding, &bytes))
        return false;
    m_encoding = encoding;
    return true;
}

QString Document::EncodingText() const
{
    return TextEncoding::Name(m_encoding.kind) + (m_encoding.mark ? QStringLiteral(", with byte-order mark") : QString());
}

bool Document::IsModified() const { return m_pane.IsModified(); }

void Document::SetModified(bool modified) { m_pane.SetModified(modified); }

void Document::MarkSaved()
{
    m_pane.SetModified(false);
    textIsOnDisk(true);
}

bool Document::Load(const QString& path, QString* error)
{
    const QString why = m_pane.LoadFile(path);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    m_encoding = TextEncoding::Encoding{};
    // Most files are UTF-8 and stay as read; only the others are decoded, from the bytes loaded.
    const TextEncoding::Encoding found = TextEncoding::Detect(m_pane.TextView());
    if (found.kind != TextEncoding::Kind::AsRead)
        ShowFileBytesAs(m_pane.TextBytes(), found);
    // The file read is the document's own only once the caller says which file the text is.
    if (path == m_path)
        textIsOnDisk(true);
    return true;
}

void Document::ShowFileBytes(const QByteArray& bytes)
{
    if (!ShowFileBytesAs(bytes, TextEncoding::Detect(bytes)))
        ShowFileBytesAs(bytes, TextEncoding::Encoding{});
}

bool Document::ShowFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding)
{
    QByteArray text;
    if (!TextEncoding::Decode(bytes, encoding, &text))
        return false;
    SetText(text, encoding);
    return true;
}

void Document::SetText(const QByteArray& text)
{
    m_pane.SetTextBytes(text);
    textIsOnDisk(false);
}

void Document::SetText(const QByteArray& text, TextEncoding::Encoding encoding)
{
    m_encoding = encoding;
    SetText(text);
}

void Document::Empty() { SetText(QByteArray(), TextEncoding::Encoding{}); }

void Document::ReplaceText(const QByteArray& text) { m_pane.ReplaceTextBytes(text); }

bool Document::fileBytes(TextEncoding::Encoding encoding, QByteArray* bytes) const
{
    if (encoding.kind == TextEncoding::Kind::AsRead) {
        // The editor's own bytes, without a copy: valid until the text next changes.
        const QByteArrayView text = m_pane.TextView();
        *bytes = QByteArray::fromRawData(text.data(), text.size());
        return true;
    }
    return TextEncoding::Encode(m_pane.TextView(), encoding, bytes);
}

Document::WriteResult Document::Write(const QString& path, WriteKind kind) const
{
    WriteResult result;
    QByteArray bytes;
    if (!fileBytes(m_encoding, &bytes)) {
        if (kind == WriteKind::Document) {
            result.status = WriteResult::Unencodable;
            return result;
        }
        // A copy the program keeps must hold the text whatever it is: the editor's own bytes.
        fileBytes(TextEncoding::Encoding{}, &bytes);
    }
    if (kind == WriteKind::Copy) {
        result.error = AtomicWrite::WriteFile(path, bytes, AtomicWrite::Access::OwnerOnly);
    } else {
        const AtomicWrite::DocumentWrite written =
            AtomicWrite::WriteDocument(path, bytes, modMain::SavingCopyPathFor(path));
        result.error = written.error;
        result.keptCopy = written.keptCopy;
        // A rewrite that failed part way changed the file: this program's doing, not another's.
        if (!written.keptCopy.isEmpty() && path == m_path) {
            const FileStamp stamp = stampOf(m_path);
            m_onDisk.size = stamp.size;
            m_onDisk.modifiedNs = stamp.modifiedNs;
            m_onDisk.inode = stamp.inode;
            m_onDisk.matches = false;
        }
    }
    if (!result.error.isEmpty())
        result.status = WriteResult::Failed;
    return result;
}

QString Document::JournalPath() const
{
    return m_journal ? m_journal->path() : QString();
}

void Document::FlushJournal()
{
    if (m_journal)
        m_journal->Flush();
}

void Document::EndJournal()
{
    if (m_journal) {
        m_journal->Discard();
        m_journal.reset();
    }
}

bool Document::AdoptJournal(const QString& path, int lockedFd, qint64 wholeBytes)
{
    EndJournal();
    m_journal.reset(EditJournal::Adopt(path, lockedFd, wholeBytes));
    return m_journal != nullptr;
}

void Document::journalFailed(const QString& why)
{
    // Tried again a moment later, not at every key press.
    m_journalRetryAtMs = QDateTime::currentMSecsSinceEpoch() + 3000;
    const QString text = AppPaths::ApplicationTitle() + QStringLiteral(" could not keep the journal of unsaved edits in ") +
                         AppPaths::DocumentFolder() + QStringLiteral(": ") + why;
    modMain::LogMessage(text);
    if (m_troubleTold)
        return;
    m_troubleTold = true;
    // Told once the edit under way is complete: never from inside the editor's change.
    QMetaObject::invokeMethod(this, [this, why] { Q_EMIT JournalTrouble(why); }, Qt::QueuedConnection);
}

void Document::startJournal()
{
    // The text before this edit is what the journal's edits apply to. While the document's file
    // still holds exactly that text, the file is the journal's base; otherwise the journal starts
    // with a copy of the text, so that it never depends on a file that can change or vanish.
    const QByteArrayView text = m_pane.TextView();
    const bool fromFile = m_onDisk.matches && fileUnchangedSinceKnown();
    const auto key = [](TextEncoding::Encoding encoding) {
        return TextEncoding::Key(encoding.kind) + (encoding.mark ? "+mark" : "");
    };
    QByteArray encoding = key(fromFile ? m_onDisk.encoding : m_encoding);
    if (fromFile && !(m_onDisk.encoding == m_encoding))
        encoding += '>' + key(m_encoding);
    const QByteArrayView base = fromFile ? text : QByteArrayView();
    m_journal.reset(EditJournal::Start(AppPaths::DocumentFolder(),
                                       JournalFile::Base{m_path, encoding, base.size(), JournalFile::ContentHash(base)}));
    if (!m_journal) {
        journalFailed(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (!fromFile && !text.isEmpty())
        m_journal->Append(JournalFile::EncodeInsert(0, text));
    m_journalRetryAtMs = 0;
    m_troubleTold = false;
}

void Document::TextEditing()
{
    if (m_journal) {
        if (m_journal->healthy())
            return;
        // What reached the journal stays for the next start; a new one starts when it can.
        const int error = m_journal->failure();
        m_journal->Abandon();
        m_journal.reset();
        journalFailed(QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    if (!m_journaling || QDateTime::currentMSecsSinceEpoch() < m_journalRetryAtMs)
        return;
    startJournal();
}

void Document::BytesInserted(qint64 position, QByteArrayView bytes)
{
    m_onDisk.matches = false;
    if (m_journal)
        m_journal->Append(JournalFile::EncodeInsert(position, bytes));
}

void Document::BytesDeleted(qint64 position, qint64 length)
{
    m_onDisk.matches = false;
    if (m_journal)
        m_journal->Append(JournalFile::EncodeDelete(position, length));
}

void Document::TextSettled()
{
    EndJournal();
    m_journalRetryAtMs = 0;
}
