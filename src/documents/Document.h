#pragma once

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

    void Attach(EditorPane* pane);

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
