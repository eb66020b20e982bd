#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The file format of the journal of unsaved edits. A journal starts with a header that names its
// document and the bytes its edits apply to (their size and ContentHash); each edit follows as one
// record: an insert of bytes at a byte position, or a delete of a length there. Header and records
// carry a CRC-32 each, so that a record cut short by a crash is recognised and dropped.
namespace JournalFile {

constexpr char kSuffix[] = ".pyxj";

// A 64-bit hash of the bytes, fast enough to take of a document of many megabytes at its first
// edit. It tells whether a file still holds the bytes a journal's edits apply to.
quint64 ContentHash(QByteArrayView bytes);
quint32 Crc32(QByteArrayView bytes);

struct Base {
    QString path;   // the document's file, or its untitled file
    // How the file's bytes become the text the edits apply to (TextEncoding::Key, "+mark" after
    // it for a file with a byte-order mark); after a ">", the encoding the document is to be saved
    // in when that is another (Convert to Encoding).
    QByteArray encoding;
    qint64 size = 0;
    quint64 hash = 0;
};

QByteArray EncodeHeader(const Base& base);
QByteArray EncodeInsert(qint64 position, QByteArrayView bytes);
QByteArray EncodeDelete(qint64 position, qint64 length);
// The document is now the file at path (a Save As, a dropped file): recovery shows it under that name.
QByteArray EncodePath(const QString& path);

struct Edit {
    bool insert = false;
    qint64 position = 0;
    qint64 length = 0;    // of a delete
    QByteArray bytes;     // of an insert
};

struct Contents {
    bool valid = false;   // the header is whole
    // The file stops inside its header: the copy died as it started the journal, before any edit
    // reached the disk.
    bool headerCut = false;
    Base base;
    QList<Edit> edits;    // the whole records, in order
    qint64 wholeBytes = 0; // where the whole records end; a torn record after them is dropped
    qint64 insertedBytes = 0;
    // The document's file as the last path record names it (else the base's).
    QString path;
    // A record in the middle is damaged: the records after it, whole as they may be, cannot be
    // applied. How many of them were found.
    bool damaged = false;
    int unreadableRecords = 0;
};

Contents Read(QByteArrayView journal);

// Applies the edits to the base bytes. False when an edit falls outside the text it applies to.
bool Apply(const QList<Edit>& edits, QByteArray* text);

} // namespace JournalFile
