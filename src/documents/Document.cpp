#include "documents/Document.h"

#include "documents/DocumentFiles.h"
#include "documents/EditJournal.h"
#include "documents/EncodingChoices.h"
#include "platform/AtomicWrite.h"

Document::Document(EditorPane& pane, QObject* parent) : QObject(parent), m_pane(pane), m_paneAlive(&pane)
{
    pane.SetEditListener(this);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { fileEvent(); });
}

Document::~Document()
{
    EndJournal();
    // The window may have deleted the pane already.
    if (m_paneAlive)
        m_paneAlive->SetEditListener(nullptr);
}

bool Document::IsUntitled() const { return modMain::IsUntitledPath(m_path); }

void Document::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    // Nothing is known of the other file; a journal under way follows the new name.
    m_onDisk = OnDisk{};
    watchFile();
    if (m_journal)
        m_journal->Append(JournalFile::EncodePath(path));
    Q_EMIT PathChanged();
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
    m_origin = EncodingOrigin::Chosen;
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
    // Most files are UTF-8: each piece is checked as it is read, so detection needs no pass of its own.
    bool utf8 = true;
    const QString why = m_pane.LoadFile(path, [&utf8](QByteArrayView piece) {
        if (utf8)
            utf8 = TextEncoding::IsUtf8(piece);
    });
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    m_encoding = TextEncoding::Encoding{};
    m_asRead = TextEncoding::AsRead{};
    m_damageAccepted = false;
    m_origin = EncodingOrigin::Detected;
    // An encoding the person chose for the file before comes first, when the bytes still read in it.
    TextEncoding::Encoding chosen;
    if (!EncodingChoices::Find(path, &chosen) ||
        !showFileBytesAs(m_pane.TextBytes(), chosen, EncodingOrigin::Chosen)) {
        // Most files are UTF-8 and stay as read; only the others are decoded, from the bytes loaded.
        TextEncoding::AsRead why;
        const TextEncoding::Encoding found = TextEncoding::Detect(m_pane.TextView(), &why, utf8);
        if (found.kind != TextEncoding::Kind::AsRead && !decodeLoadedInPlace(found))
            ShowFileBytes(m_pane.TextBytes(), found);
        else
            m_asRead = why;
    }
    // The file read is the document's own only once the caller says which file the text is.
    if (path == m_path)
        textIsOnDisk(true);
    return true;
}

void Document::ShowFileBytes(const QByteArray& bytes)
{
    ShowFileBytes(bytes, TextEncoding::Detect(bytes));
}

void Document::ShowFileBytes(const QByteArray& bytes, TextEncoding::Encoding found)
{
    // The encoding found from the start of the file may not fit its end: then Windows-1252, which
    // reads every byte, or else the bytes as read. A file whose byte-order mark names an encoding
    // its bytes are not valid in is shown as read.
    const TextEncoding::Encoding windows1252{TextEncoding::Kind::Windows1252, false};
    if (!showFileBytesAs(bytes, found, EncodingOrigin::Detected) &&
        (found.mark || !showFileBytesAs(bytes, windows1252, EncodingOrigin::Detected)))
        showFileBytesAs(bytes, TextEncoding::Encoding{}, EncodingOrigin::Detected);
}

bool Document::ShowFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding)
{
    return showFileBytesAs(bytes, encoding, EncodingOrigin::Chosen);
}

bool Document::showFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding, EncodingOrigin origin)
{
    QByteArray text;
    if (!TextEncoding::Decode(bytes, encoding, &text))
        return false;
    SetText(text, encoding);
    m_origin = origin;
    if (encoding.kind == TextEncoding::Kind::AsRead)
        m_asRead = TextEncoding::WhyAsRead(bytes);
    return true;
}

bool Document::decodeLoadedInPlace(TextEncoding::Encoding encoding)
{
    // A file of ASCII with a few bytes beyond it (a big log with a stray byte, a text with a few
    // accented letters) in an 8-bit encoding: only those bytes are decoded, where they are in the
    // text loaded, instead of decoding the whole file and loading it again.
    constexpr qsizetype kMostPieces = 4096;
    if (encoding.mark || !TextEncoding::ReadsByteByByte(encoding.kind))
        return false;
    const QByteArrayView text = m_pane.TextView();
    const auto beyondAscii = [&](qsizetype at) { return static_cast<unsigned char>(text[at]) >= 0x80; };
    QList<EditorPane::BytesReplacement> pieces;
    for (qsizetype at = 0; at < text.size();) {
        at += EditorPane::AsciiPrefix(text.data() + at, text.size() - at);
        if (at >= text.size())
            break;
        qsizetype end = at + 1;
        while (end < text.size() && beyondAscii(end))
            ++end;
        QByteArray decoded;
        if (pieces.size() == kMostPieces || !TextEncoding::Decode(text.sliced(at, end - at), encoding, &decoded))
            return false;
        pieces.append({long(at), long(end - at), decoded});
        at = end;
    }
    m_pane.ReplaceLoadedBytes(pieces);
    m_encoding = encoding;
    m_origin = EncodingOrigin::Detected;
    return true;
}

bool Document::AsReadToTell()
{
    if (m_encoding.kind != TextEncoding::Kind::AsRead || m_asRead.cause == TextEncoding::AsReadCause::Utf8)
        return false;
    const QString told = QString::number(int(m_asRead.cause)) + QLatin1Char(':') + m_path;
    if (m_asReadTold.contains(told))
        return false;
    m_asReadTold.insert(told);
    return true;
}

bool Document::EditsMayDamageFile() const
{
    // UTF-8 with a few stray bytes takes typed text as its own: only the other causes are at risk.
    const bool atRisk = m_asRead.cause == TextEncoding::AsReadCause::BrokenUtf16 ||
                        m_asRead.cause == TextEncoding::AsReadCause::NotText;
    return m_encoding.kind == TextEncoding::Kind::AsRead && atRisk && !m_damageAccepted && IsModified();
}

void Document::SetText(const QByteArray& text)
{
    m_pane.SetTextBytes(text);
    textIsOnDisk(false);
}

void Document::SetText(const QByteArray& text, TextEncoding::Encoding encoding)
{
    m_encoding = encoding;
    m_asRead = TextEncoding::AsRead{};
    m_damageAccepted = false;
    m_origin = EncodingOrigin::Detected;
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
        if (!written.keptCopy.isEmpty() && path == m_path)
            noteOwnChange();
    }
    if (!result.error.isEmpty())
        result.status = WriteResult::Failed;
    return result;
}
