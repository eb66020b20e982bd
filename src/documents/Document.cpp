#include "documents/Document.h"

#include "app/AppPaths.h"
#include "documents/EditJournal.h"
#include "documents/JournalFile.h"
#include "settings/ShowMessage.h"

Document::Document() = default;

Document::~Document()
{
    EndJournal();
}

void Document::Attach(EditorPane* pane)
{
    m_pane = pane;
    pane->SetEditListener(this);
}

QString Document::Load(const QString& path)
{
    const QString error = m_pane->LoadFile(path);
    if (!error.isEmpty())
        return error;
    Encoding = TextEncoding::Encoding{};
    // Most files are UTF-8 and stay as read; only the others are decoded, from the bytes loaded.
    const TextEncoding::Encoding found = TextEncoding::Detect(m_pane->TextView());
    if (found.kind != TextEncoding::Kind::AsRead)
        ShowFileBytesAs(m_pane->TextBytes(), found);
    return QString();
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
    Encoding = encoding;
    m_pane->SetTextBytes(text);
    return true;
}

bool Document::FileBytes(QByteArray* bytes) const
{
    if (Encoding.kind == TextEncoding::Kind::AsRead) {
        const QByteArrayView text = m_pane->TextView();
        *bytes = QByteArray::fromRawData(text.data(), text.size());
        return true;
    }
    return TextEncoding::Encode(m_pane->TextView(), Encoding, bytes);
}

QString Document::EncodingText() const
{
    return TextEncoding::Name(Encoding.kind) + (Encoding.mark ? QStringLiteral(", with byte-order mark") : QString());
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

void Document::TextEditing()
{
    if (m_journal || !m_journaling || m_journalRefused || !m_pane)
        return;
    // The text before this first edit is what the journal's edits apply to.
    const QByteArrayView text = m_pane->TextView();
    const JournalFile::Base base{Path, TextEncoding::Key(Encoding.kind) + (Encoding.mark ? "+mark" : ""),
                                 text.size(), JournalFile::ContentHash(text)};
    m_journal.reset(EditJournal::Start(AppPaths::DocumentFolder(), base));
    if (!m_journal) {
        m_journalRefused = true;
        modMain::LogMessage(AppPaths::ApplicationTitle() +
                            QStringLiteral(" could not start the journal of unsaved edits in ") +
                            AppPaths::DocumentFolder());
    }
}

void Document::BytesInserted(qint64 position, QByteArrayView bytes)
{
    if (m_journal)
        m_journal->Append(JournalFile::EncodeInsert(position, bytes));
}

void Document::BytesDeleted(qint64 position, qint64 length)
{
    if (m_journal)
        m_journal->Append(JournalFile::EncodeDelete(position, length));
}

void Document::TextSettled()
{
    EndJournal();
    m_journalRefused = false;
}
