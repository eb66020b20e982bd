#pragma once

#include "documents/TextEncoding.h"
#include "editor/EditorPane.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class EditJournal;

// How a document's text is kept in its file: the encoding with its byte-order mark, and the line
// end that Enter inserts.
struct TextFormat
{
    TextEncoding::Encoding encoding;
    EditorPane::LineEnd lineEnd = EditorPane::LineEnd::Lf;
};

// The document shown in the editor pane, and the one owner of its state: its file (or untitled
// file, or none), the backup copy taken when it was opened, its text format, whether its text has
// been edited since it was loaded or written, the bytes on disk that its edits apply to, and the
// journal of its unsaved edits. Every change of these goes through a member here, so that the
// journal and the backup stay consistent with the text.
//
// The journal starts at the first edit after the text was loaded, set or written, with the text as
// it stood then as its base; every edit is appended to it, and it ends (is deleted) when the text
// is written, replaced or the program ends in order.
//
// Nothing here shows a message: members return why they failed, and the commands word it.
class Document : public QObject, private EditListener
{
    Q_OBJECT

public:
    explicit Document(EditorPane& pane, QObject* parent = nullptr);
    ~Document() override;

    // The text's pane. Code that needs the document's text reads it there.
    EditorPane& Pane() const { return m_pane; }

    // The document's file: a file of the person's, its untitled file in the document folder, or
    // empty when no document is loaded.
    const QString& Path() const { return m_path; }
    bool IsUntitled() const;
    // The document is now the file at path (a Save As, a recovered or dropped file).
    void SetPath(const QString& path);
    // The document becomes a new untitled one with a fresh untitled path; returns it.
    QString NewUntitled();
    // No document is loaded any more; the text stays as it is.
    void ClearPath();

    // The backup copy taken last of the document; the source of Re-open Original.
    const QString& BackupPath() const { return m_backupPath; }
    void SetBackupPath(const QString& path) { m_backupPath = path; }

    TextFormat Format() const;
    TextEncoding::Encoding Encoding() const { return m_encoding; }
    // The file is to be written in another encoding from now on. False, with nothing changed,
    // when the text holds a character the encoding cannot hold.
    bool SetEncoding(TextEncoding::Encoding encoding);
    // A readable name of the encoding, with its mark: "UTF-16 LE, with byte-order mark".
    QString EncodingText() const;
    // Whether the encoding was found from the file's bytes or chosen by the person (Reopen with
    // Encoding, Convert to Encoding, a save as UTF-8).
    enum class EncodingOrigin { Detected, Chosen };
    EncodingOrigin Origin() const { return m_origin; }

    // Why the text is held as the file's bytes, when it is; AsReadCause::Utf8 (nothing to tell) for
    // UTF-8 and for text in any other encoding.
    TextEncoding::AsRead WhyAsRead() const { return m_asRead; }
    // True the first time the text is shown as read for a cause worth telling, for each file and
    // cause: the commands tell the person then, and not again for the same file.
    bool AsReadToTell();
    // True when the text holds edits that would be written, as UTF-8, among bytes that are not UTF-8
    // text (UTF-16 that is broken, or no text), where they may damage the file, and the person has
    // not yet said to write them since the file was loaded.
    bool EditsMayDamageFile() const;
    // The person said to write such edits: not asked again until the text is loaded again.
    void AcceptDamagingEdits() { m_damageAccepted = true; }

    // True when another program changed or replaced the document's file since this one last read
    // or wrote it: writing the text there would throw that change away.
    bool FileChangedOnDisk() const;

    // True once the text was edited since it was loaded, set or written.
    bool IsModified() const;
    void SetModified(bool modified);
    // The text is now what the document's file holds (after a write of it): not modified, and the
    // journal of its edits has nothing more to keep.
    void MarkSaved();

    // Loads the file into the pane and shows it in the encoding its bytes have. False, with the
    // reason in *error and the text shown before still there, when the file cannot be read. The
    // path is not changed: the caller decides which file the text belongs to.
    bool Load(const QString& path, QString* error);
    // Shows a file's bytes (read elsewhere) in the encoding they have, as a new text.
    void ShowFileBytes(const QByteArray& bytes);
    // The same in the encoding detected from them: when they do not all read in it, in
    // Windows-1252, or else as read.
    void ShowFileBytes(const QByteArray& bytes, TextEncoding::Encoding found);
    // Shows the file's bytes in the encoding the person chose, as a new text; false, with nothing
    // changed, when they are not valid in it.
    bool ShowFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding);
    // A new text in the editor's own form (UTF-8), not recorded for Undo; the encoding is kept, or
    // becomes the one given.
    void SetText(const QByteArray& text);
    void SetText(const QByteArray& text, TextEncoding::Encoding encoding);
    // An empty text in a new UTF-8 document.
    void Empty();
    // Replaces the whole text by another as one edit that Undo takes back and the journal follows.
    void ReplaceText(const QByteArray& text);

    // How a write treats the file it writes.
    enum class WriteKind {
        // A file of the person's: replaced atomically, keeping its owner, mode and links.
        Document,
        // A copy the program keeps (the recovery copy, a scratch file): replaced atomically.
        Copy,
    };
    struct WriteResult
    {
        enum Status { Written, Unencodable, Failed } status = Written;
        // Why it failed.
        QString error;
        // When a write in place failed after the file had been changed: the copy of it as it was.
        QString keptCopy;
        bool ok() const { return status == Written; }
    };
    // Writes the text to path in the document's format. Unencodable (nothing written) when the
    // encoding cannot hold a character of the text; a Copy then holds the editor's own bytes.
    WriteResult Write(const QString& path, WriteKind kind = WriteKind::Document) const;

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

Q_SIGNALS:
    // The document's file changed: another file, a new untitled one, or none.
    void PathChanged();
    // Another program changed or replaced the document's file since this one last read or wrote it
    // (the file is watched). Sent once for each change.
    void FileChangedElsewhere();
    // The journal of unsaved edits could not be started or written (why, in words): the edits
    // made from now on are not kept against a crash until it can be again, which is tried by
    // itself. Sent once, until the journal works again.
    void JournalTrouble(const QString& why);

private:
    void TextEditing() override;
    void BytesInserted(qint64 position, QByteArrayView bytes) override;
    void BytesDeleted(qint64 position, qint64 length) override;
    void TextSettled() override;
    // The file's bytes for the text in an encoding: the one place where text becomes bytes.
    bool fileBytes(TextEncoding::Encoding encoding, QByteArray* bytes) const;
    void setPath(const QString& path);
    // The text now is, or is not, what the document's file holds, as the file stands now.
    void textIsOnDisk(bool onDisk);
    bool fileUnchangedSinceKnown() const;
    void startJournal();
    void journalFailed(const QString& why);
    void watchFile();
    void fileEvent();
    // Notes a change this program made to the file itself (a write that failed part way).
    void noteOwnChange() const;
    bool showFileBytesAs(const QByteArray& bytes, TextEncoding::Encoding encoding, EncodingOrigin origin);
    bool decodeLoadedInPlace(TextEncoding::Encoding encoding);

    EditorPane& m_pane;
    QPointer<EditorPane> m_paneAlive;
    QString m_path;
    QString m_backupPath;
    TextEncoding::Encoding m_encoding;
    TextEncoding::AsRead m_asRead;
    // The files and causes of as-read text already told of, as "cause:path".
    QSet<QString> m_asReadTold;
    bool m_damageAccepted = false;
    EncodingOrigin m_origin = EncodingOrigin::Detected;
    std::unique_ptr<EditJournal> m_journal;
    bool m_journaling = false;
    // The document's file as this program last read or wrote it (its size, time and identity), in
    // the encoding it was in, and whether the text is still exactly what it holds; a journal's edits
    // apply to the file while it does.
    struct OnDisk
    {
        bool known = false;
        bool matches = false;
        TextEncoding::Encoding encoding;
        qint64 size = -1;
        qint64 modifiedNs = -1;
        quint64 inode = 0;
    };
    // Also noted by a write that fails after it changed the file.
    mutable OnDisk m_onDisk;
    QFileSystemWatcher m_watcher;
    // The change of the file last told of (its time), so that one change is told once.
    qint64 m_changeToldNs = -1;
    // The journal could not be started or written: not tried again before this moment.
    qint64 m_journalRetryAtMs = 0;
    bool m_troubleTold = false;
};
