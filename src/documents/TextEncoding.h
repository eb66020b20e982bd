#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The encodings a document may be in, and the conversion between a file's bytes and the editor's
// text, which is always UTF-8. A document in UTF-8 without a mark, or one whose bytes decode to
// nothing that gives them back, is held byte for byte as read ("as read").
namespace TextEncoding {

enum class Kind {
    AsRead,
    Utf8,
    Utf16LE,
    Utf16BE,
    Windows1252,
    Latin1,
    Latin9,
    Windows1251,
    Koi8R,
    ShiftJis,
    Gb18030,
    EucKr,
    Windows1250,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    Iso8859_10,
    Iso8859_11,
    Iso8859_13,
    Iso8859_14,
    Iso8859_16,
    Koi8U,
    Dos437,
    Dos850,
    Dos852,
    Dos866,
    MacRoman,
    EucJp,
    Big5,
};

// The groups the encodings are offered in, by script or region, in menu order.
enum class Group { Unicode, Western, CentralEuropean, Baltic, Cyrillic, Greek, Turkish, Hebrew, Arabic,
                   Vietnamese, Thai, EastAsian };

struct Encoding {
    Kind kind = Kind::AsRead;
    // The file starts with a byte-order mark, which the editor does not show and a save writes.
    bool mark = false;
    bool operator==(const Encoding& other) const { return kind == other.kind && mark == other.mark; }
};

// The encodings the person may choose, in menu order (all but AsRead): group by group.
QList<Kind> Choices();
Group GroupOf(Kind kind);
// "Unicode", "Western European", "Cyrillic", ...
QString GroupName(Group group);
// "UTF-8", "UTF-16 LE", "Windows-1252", ...; AsRead is "UTF-8 (bytes as read)".
QString Name(Kind kind);
// A short key that stays the same across versions, for files the program keeps ("utf-8", ...).
QByteArray Key(Kind kind);
Kind FromKey(QByteArrayView key);

// The byte-order mark of the encoding (UTF-8 and UTF-16); empty for the others.
QByteArrayView Mark(Kind kind);

// True when the bytes are UTF-8 throughout (ASCII included).
bool IsUtf8(QByteArrayView bytes);
// True when the bytes are UTF-8 but for a few stray bytes (eight at most, and no more than the
// UTF-8 characters beyond ASCII they hold, of which there is at least one).
bool IsMostlyUtf8(QByteArrayView bytes);

// Why a file's bytes are held as read: UTF-8 (nothing to tell), UTF-8 with a few stray bytes,
// UTF-16 with an odd number of bytes or a broken code unit, or bytes that are no text.
enum class AsReadCause { Utf8, StrayBytes, BrokenUtf16, NotText };
struct AsRead
{
    AsReadCause cause = AsReadCause::Utf8;
    // The bytes that are not UTF-8, for StrayBytes.
    qsizetype strayBytes = 0;
    bool operator==(const AsRead& other) const { return cause == other.cause && strayBytes == other.strayBytes; }
};

// Decides how a file's bytes are shown: a UTF-8 or UTF-16 mark names its encoding; UTF-8, UTF-8
// with a few stray bytes, and bytes that are no text (NUL bytes outside UTF-16) stay as read;
// UTF-16 without a mark is told by its zero bytes; anything else is what the detector finds in
// the file's start, or Windows-1252, which gives every byte value back. When the bytes stay as
// read, *why (if given) says why.
// A caller that has checked the bytes are UTF-8 throughout says so (knownUtf8) and spares the pass.
Encoding Detect(QByteArrayView bytes, AsRead* why = nullptr, bool knownUtf8 = false);
// Why bytes shown as read are not decoded (a mark naming an encoding they are not valid in, a
// choice of the person's): the cause Detect would give, a broken mark of UTF-16 included.
AsRead WhyAsRead(QByteArrayView bytes);

// The encoding reads each byte on its own as one character (the 8-bit encodings held as tables):
// a piece of a file can be decoded without the rest, and ASCII reads as itself.
bool ReadsByteByByte(Kind kind);

// The editor's UTF-8 text for a file's bytes in an encoding; false when the bytes are not valid in
// it, or when encoding the text would not give exactly these bytes back.
bool Decode(QByteArrayView bytes, Encoding encoding, QByteArray* text);
// A file's bytes for the editor's text; false when a character cannot be held in the encoding,
// or is written in a form that reads back as another character (the yen sign of Shift-JIS).
bool Encode(QByteArrayView text, Encoding encoding, QByteArray* bytes);

// The name of the encoding for the C library's converter ("CP1251"); empty for UTF-8, UTF-16 and
// the 8-bit encodings held as tables here.
QByteArray ConverterName(Kind kind);

} // namespace TextEncoding
