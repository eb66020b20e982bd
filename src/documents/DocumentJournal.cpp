// The Document's journal of unsaved edits: when it starts and from which base, what goes into it,
// and what happens when it cannot be written.
#include "documents/Document.h"

#include "documents/EditJournal.h"
#include "documents/JournalFile.h"
#include "platform/AppPaths.h"
#include "settings/ShowMessage.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>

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
