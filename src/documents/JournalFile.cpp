#include "documents/JournalFile.h"

#include "platform/LargeAllocations.h"

#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace {

constexpr char kMagic[4] = {'P', 'Y', 'X', 'J'};
constexpr quint32 kVersion = 1;
constexpr char kInsert = 'I';
constexpr char kDelete = 'D';
constexpr char kPath = 'P';
// A record: kind (1 byte), position (8), length (8), the inserted bytes, CRC-32 (4).
constexpr qint64 kRecordFrame = 1 + 8 + 8 + 4;
constexpr quint64 kMaxOffset = quint64(1) << 62;

void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint64 get64(const char* at) { return qFromLittleEndian<quint64>(at); }
quint32 get32(const char* at) { return qFromLittleEndian<quint32>(at); }

void sealRecord(QByteArray& record, qsizetype start)
{
    put32(record, JournalFile::Crc32(QByteArrayView(record).sliced(start)));
}

// Bytes with a gap in them where the next edit goes.
class GapText
{
public:
    explicit GapText(QByteArray text) : m_bytes(std::move(text)), m_gapStart(m_bytes.size()), m_gapEnd(m_bytes.size()) {}

    qint64 length() const { return m_bytes.size() - (m_gapEnd - m_gapStart); }

    void insert(qint64 position, QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        moveGap(position);
        if (m_gapEnd - m_gapStart < bytes.size())
            widenGap(bytes.size());
        std::memcpy(m_bytes.data() + m_gapStart, bytes.data(), size_t(bytes.size()));
        m_gapStart += bytes.size();
    }

    void remove(qint64 position, qint64 count)
    {
        moveGap(position);
        m_gapEnd += count;
    }

    QByteArray take()
    {
        moveGap(length());
        m_bytes.truncate(m_gapStart);
        return std::move(m_bytes);
    }

private:
    void moveGap(qint64 position)
    {
        char* data = m_bytes.data();
        if (position < m_gapStart) {
            const qint64 count = m_gapStart - position;
            std::memmove(data + m_gapEnd - count, data + position, size_t(count));
            m_gapStart -= count;
            m_gapEnd -= count;
        } else if (position > m_gapStart) {
            const qint64 count = position - m_gapStart;
            std::memmove(data + m_gapStart, data + m_gapEnd, size_t(count));
            m_gapStart += count;
            m_gapEnd += count;
        }
    }

    void widenGap(qint64 needed)
    {
        const qint64 gap = qMax<qint64>(qMax<qint64>(64 * 1024, needed * 2), length() / 8);
        const qint64 tail = m_bytes.size() - m_gapEnd;
        QByteArray wider(length() + gap, Qt::Uninitialized);
        std::memcpy(wider.data(), m_bytes.constData(), size_t(m_gapStart));
        std::memcpy(wider.data() + wider.size() - tail, m_bytes.constData() + m_gapEnd, size_t(tail));
        m_gapEnd = wider.size() - tail;
        m_bytes = std::move(wider);
    }

    QByteArray m_bytes;
    qint64 m_gapStart;
    qint64 m_gapEnd;
};

} // namespace

namespace JournalFile {

quint64 ContentHash(QByteArrayView bytes)
{
    // Eight bytes at a time, each word multiplied in and folded, so that a document of a hundred
    // megabytes takes a few tens of milliseconds.
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    quint64 hash = 0xCBF29CE484222325ull ^ quint64(bytes.size());
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left >= 8) {
        quint64 word;
        std::memcpy(&word, data, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
        data += 8;
        left -= 8;
    }
    quint64 tail = 0;
    if (left > 0)
        std::memcpy(&tail, data, size_t(left));
    hash = (hash ^ tail ^ (quint64(left) << 56)) * kMultiplier;
    hash ^= hash >> 32;
    return hash;
}

quint32 Crc32(QByteArrayView bytes)
{
    // zlib's CRC-32 (the usual one: polynomial 0xEDB88320, reflected, all ones in and out) works
    // on several bytes at a time; a table lookup per byte made journaling a big insert slow.
    return quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                           z_size_t(bytes.size())));
}

QByteArray EncodeHeader(const Base& base)
{
    const QByteArray path = base.path.toUtf8();
    QByteArray header(kMagic, 4);
    put32(header, kVersion);
    put64(header, quint64(base.size));
    put64(header, base.hash);
    put32(header, quint32(path.size()));
    header += path;
    put32(header, quint32(base.encoding.size()));
    header += base.encoding;
    sealRecord(header, 0);
    return header;
}

QByteArray EncodeInsert(qint64 position, QByteArrayView bytes)
{
    // Room for the whole record at once (an insert may be the whole text), then filled in order.
    QByteArray record = LargeAllocations::WithRoomFor(kRecordFrame + bytes.size());
    record += kInsert;
    put64(record, quint64(position));
    put64(record, quint64(bytes.size()));
    record.append(bytes.data(), bytes.size());
    sealRecord(record, 0);
    return record;
}

QByteArray EncodeDelete(qint64 position, qint64 length)
{
    QByteArray record;
    record.reserve(kRecordFrame);
    record += kDelete;
    put64(record, quint64(position));
    put64(record, quint64(length));
    sealRecord(record, 0);
    return record;
}

QByteArray EncodePath(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    QByteArray record;
    record += kPath;
    put64(record, 0);
    put64(record, quint64(bytes.size()));
    record += bytes;
    sealRecord(record, 0);
    return record;
}

namespace {

// The length of a whole record at `at`, its check sum right; 0 when there is none there.
qint64 wholeRecordAt(QByteArrayView journal, qint64 at)
{
    const char* data = journal.data();
    const qint64 size = journal.size();
    if (size - at < kRecordFrame)
        return 0;
    const char kind = data[at];
    const quint64 position = get64(data + at + 1);
    const quint64 length = get64(data + at + 9);
    if ((kind != kInsert && kind != kDelete && kind != kPath) || position > kMaxOffset || length > kMaxOffset)
        return 0;
    const qint64 carried = kind == kDelete ? 0 : qint64(length);
    if (carried > size - at - kRecordFrame)
        return 0;
    const qint64 body = 17 + carried;
    if (get32(data + at + body) != JournalFile::Crc32(journal.sliced(at, body)))
        return 0;
    return body + 4;
}

// Counts the whole records after a damaged stretch that starts at `at`.
int recordsAfterDamage(QByteArrayView journal, qint64 at)
{
    int found = 0;
    for (qint64 next = at + 1; next < journal.size();) {
        if (const qint64 length = wholeRecordAt(journal, next)) {
            ++found;
            next += length;
        } else {
            ++next;
        }
    }
    return found;
}

} // namespace

Contents Read(QByteArrayView journal)
{
    Contents contents;
    const char* data = journal.data();
    const qint64 size = journal.size();
    constexpr qint64 kFixedHeader = 4 + 4 + 8 + 8 + 4;
    if (size == 0) {
        contents.headerCut = true;
        return contents;
    }
    if (std::memcmp(data, kMagic, size_t(qMin<qint64>(size, 4))) != 0)
        return contents;
    if (size < kFixedHeader + 4) {
        contents.headerCut = true;
        return contents;
    }
    if (get32(data + 4) != kVersion)
        return contents;
    constexpr qint64 kMaxField = qint64(1) << 20;
    const qint64 pathLength = get32(data + 24);
    if (pathLength > kMaxField)
        return contents;
    if (kFixedHeader + pathLength + 4 > size) {
        contents.headerCut = true;
        return contents;
    }
    const qint64 encodingLength = get32(data + kFixedHeader + pathLength);
    const qint64 headerEnd = kFixedHeader + pathLength + 4 + encodingLength;
    if (encodingLength > kMaxField)
        return contents;
    if (headerEnd + 4 > size) {
        contents.headerCut = true;
        return contents;
    }
    if (get32(data + headerEnd) != Crc32(journal.first(headerEnd)))
        return contents;
    contents.valid = true;
    contents.base.size = qint64(get64(data + 8));
    contents.base.hash = get64(data + 16);
    contents.base.path = QString::fromUtf8(data + kFixedHeader, pathLength);
    contents.base.encoding = QByteArray(data + kFixedHeader + pathLength + 4, encodingLength);

    contents.path = contents.base.path;

    qint64 at = headerEnd + 4;
    contents.wholeBytes = at;
    while (const qint64 length = wholeRecordAt(journal, at)) {
        const char kind = data[at];
        const qint64 carried = kind == kDelete ? 0 : qint64(get64(data + at + 9));
        if (kind == kPath) {
            contents.path = QString::fromUtf8(data + at + 17, carried);
        } else {
            Edit edit;
            edit.insert = kind == kInsert;
            edit.position = qint64(get64(data + at + 1));
            if (edit.insert) {
                edit.bytes = QByteArray(data + at + 17, carried);
                edit.length = carried;
                contents.insertedBytes += carried;
            } else {
                edit.length = qint64(get64(data + at + 9));
            }
            contents.edits.append(edit);
        }
        at += length;
        contents.wholeBytes = at;
    }
    // What follows the last whole record is a record the copy was writing when it died, or damage:
    // damage when whole records follow it.
    if (at < size) {
        contents.unreadableRecords = recordsAfterDamage(journal, at);
        contents.damaged = contents.unreadableRecords > 0;
    }
    return contents;
}

bool Apply(const QList<Edit>& edits, QByteArray* text)
{
    // The edits of a person typing lie close together, so the text is held with a gap at the place
    // of the last edit: each edit moves only the bytes between it and the one before.
    GapText gapped(std::move(*text));
    for (const Edit& edit : edits) {
        if (edit.position < 0 || edit.position > gapped.length())
            return false;
        if (edit.insert) {
            gapped.insert(edit.position, edit.bytes);
        } else {
            if (edit.length > gapped.length() - edit.position)
                return false;
            gapped.remove(edit.position, edit.length);
        }
    }
    *text = gapped.take();
    return true;
}

} // namespace JournalFile
