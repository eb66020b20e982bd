#pragma once

#include "documents/TextEncoding.h"
#include "ui/EditorPane.h"

#include <QString>

#include <memory>

class EditJournal;

// The document shown in the editor: its file (or untitled file), the backup copy taken when it was
// opened, and the journal of its unsaved edits. The journal starts at the first edit after the text
// was loaded, set or written, with the text as it stood then as its base; every edit is appended to
// it, and it ends (is deleted) when the text is written, replaced or the program ends in order.
class Document : public EditListener
{
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The document's file: a file of the person's, or its untitled file in the document folder.
    QString Path;
    // The backup copy taken when the document was opened.
    QString LastBackupPath;

    // How the file's bytes become the editor's text and back.
    TextEncoding::Encoding Encoding;

    void Attach(EditorPane* pane);

    // Loads the file into the editor and shows it in the encoding its bytes have. Returns an empty
    // string, or why the file could not be read (the text shown before is then still there).
    QString Load(const QString& path);
    // Shows a file's bytes (read elsewhere) in the encoding they have.
    void ShowFileBytes(const QByteArray& bytes);
    // Shows the file's bytes in the encoding given; false, with nothing changed, when they are not
    // valid in it.
    bool ShowFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding);
    // The file's bytes for the editor's text: false when a character cannot be held in the
    // document's encoding. For a document held as read, the editor's own bytes, without a copy
    // (valid until the text next changes).
    bool FileBytes(QByteArray* bytes) const;
    // A readable name of the encoding, with its mark: "UTF-16 LE, with byte-order mark".
    QString EncodingText() const;

    // The journal of the unsaved edits, when there are any; empty otherwise.
    QString JournalPath() const;
    // Waits until every edit made so far is on disk.
    void FlushJournal();
    // Deletes the journal: the program ends in order, or its text is kept elsewhere.
    void EndJournal();
    // Goes on writing a journal taken over from a copy that died; its records up to wholeBytes
    // rebuild the text now shown.
    bool AdoptJournal(const QString& path, int lockedFd, qint64 wholeBytes);
    // Journals are written only when switched on (the program switches them on at start-up).
    void SetJournaling(bool on) { m_journaling = on; }

    void TextEditing() override;
    void BytesInserted(qint64 position, QByteArrayView bytes) override;
    void BytesDeleted(qint64 position, qint64 length) override;
    void TextSettled() override;

private:
    EditorPane* m_pane = nullptr;
    std::unique_ptr<EditJournal> m_journal;
    bool m_journaling = false;
    // The journal could not be started for this text: not tried again until it settles.
    bool m_journalRefused = false;
};
