#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The INI text of the settings file, read and edited in memory. The rules follow the classic
// profile-file reader: lines end in CR LF, LF or CR; a UTF-8 byte-order mark is skipped; blanks
// around names and values are trimmed; a line starting with ";" is a comment; section and key names
// match without regard to case; the first of duplicate sections or keys wins; a NUL byte ends a
// line's content and the byte 0x1A counts as a blank. Text is UTF-8, and bytes that are not UTF-8
// come back unchanged when a value read is written again. A file that starts with a UTF-16
// byte-order mark is read as UTF-16 and stays UTF-16 when written.
namespace IniText {

// Bytes as text: UTF-8 where they are UTF-8; every other byte b becomes the lone surrogate
// U+DC00 + b, which EncodeText turns back into b, so that any bytes survive a round trip.
QString DecodeBytes(QByteArrayView bytes);
QByteArray EncodeText(const QString& text);

// The value stored under section/key, with one pair of surrounding quotes removed, or nothing when
// the section or key is absent. A key written as "key=" gives an empty string.
std::optional<QString> Value(const QByteArray& ini, const QString& section, const QString& key);

// The INI text with section/key set to value, changing only that key's line: an existing key keeps
// its place, a new key goes after the last entry of its section, a new section at the end. A null
// value deletes the key (and leaves the text as it is when there is none). Lines added use the line
// end that the text already uses, else CR LF.
QByteArray WithValue(const QByteArray& ini, const QString& section, const QString& key, const QString& value);

// The entry lines of a section in file order, trimmed; comments and blank lines are left out.
// Empty when the section is absent or holds no entries.
QStringList SectionEntries(const QByteArray& ini, const QString& section);

// Splits an entry at its first "=" into a trimmed key and value. False when there is no "=".
bool SplitEntry(const QString& entry, QString* key, QString* value);

// The first line end in the text (CR LF, LF or CR), or CR LF when it has none.
QByteArray LineEnd(const QByteArray& ini);

} // namespace IniText
