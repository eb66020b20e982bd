/*
 * Converts between a file's bytes and the editor's UTF-8 text for each encoding listed in
 * kEncodings, which also sets menu order, groups, names and keys. Decode checks and strips the
 * byte-order mark, then decodeBody picks the route. UTF-8 is only validated, UTF-16 goes through
 * Qt's converters, the 8-bit encodings with a byte table go through that table, and the rest go
 * through the C library converter. Except for table encodings, Decode and Encode each confirm
 * their result by a round trip, so any text they accept maps back to the same bytes. AsRead copies
 * bytes unchanged both ways.
 */
#include "documents/TextEncoding.h"

#include "documents/ByteConversions.h"
#include "documents/ByteTables.h"
#include "platform/AsciiRuns.h"
#include "platform/LargeAllocations.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

using TextEncoding::Group;
using TextEncoding::Kind;

// These are the byte-order marks markOf hands out. Each literal also ends in a NUL, so markOf
// gives the views explicit lengths of 3 and 2 to leave it out.
const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LEMark[] = "\xFF\xFE";
const char kUtf16BEMark[] = "\xFE\xFF";

// Every encoding the person may choose, in menu order: its name, its group, and its name for the
// C library's converter (none for those converted here).
struct Info
{
    Kind kind;
    const char* name;
    Group group;
    // This is null for UTF-8, UTF-16 and the three Western kinds with built-in tables. decodeBody
    // and Encode send any kind without a table here, so it must be set for every such kind.
    const char* converter;
};

// Every Kind except AsRead appears here exactly once. So infoOf finds a row for each of them, and
// AsRead gets no name, no converter and the Unicode group.
const Info kEncodings[] = {
    {Kind::Utf8, "UTF-8", Group::Unicode, nullptr},
    {Kind::Utf16LE, "UTF-16 LE", Group::Unicode, nullptr},
    {Kind::Utf16BE, "UTF-16 BE", Group::Unicode, nullptr},
    {Kind::Windows1252, "Windows-1252", Group::Western, nullptr},
    {Kind::Latin1, "ISO-8859-1", Group::Western, nullptr},
    {Kind::Latin9, "ISO-8859-15", Group::Western, nullptr},
    {Kind::Iso8859_3, "ISO-8859-3", Group::Western, "ISO-8859-3"},
    {Kind::Iso8859_14, "ISO-8859-14", Group::Western, "ISO-8859-14"},
    {Kind::MacRoman, "Mac Roman", Group::Western, "MACINTOSH"},
    {Kind::Dos437, "DOS 437", Group::Western, "CP437"},
    {Kind::Dos850, "DOS 850", Group::Western, "CP850"},
    {Kind::Windows1250, "Windows-1250", Group::CentralEuropean, "CP1250"},
    {Kind::Iso8859_2, "ISO-8859-2", Group::CentralEuropean, "ISO-8859-2"},
    {Kind::Iso8859_16, "ISO-8859-16", Group::CentralEuropean, "ISO-8859-16"},
    {Kind::Dos852, "DOS 852", Group::CentralEuropean, "CP852"},
    {Kind::Windows1257, "Windows-1257", Group::Baltic, "CP1257"},
    {Kind::Iso8859_4, "ISO-8859-4", Group::Baltic, "ISO-8859-4"},
    {Kind::Iso8859_10, "ISO-8859-10", Group::Baltic, "ISO-8859-10"},
    {Kind::Iso8859_13, "ISO-8859-13", Group::Baltic, "ISO-8859-13"},
    {Kind::Windows1251, "Windows-1251", Group::Cyrillic, "CP1251"},
    {Kind::Iso8859_5, "ISO-8859-5", Group::Cyrillic, "ISO-8859-5"},
    {Kind::Koi8R, "KOI8-R", Group::Cyrillic, "KOI8-R"},
    {Kind::Koi8U, "KOI8-U", Group::Cyrillic, "KOI8-U"},
    {Kind::Dos866, "DOS 866", Group::Cyrillic, "CP866"},
    {Kind::Windows1253, "Windows-1253", Group::Greek, "CP1253"},
    {Kind::Iso8859_7, "ISO-8859-7", Group::Greek, "ISO-8859-7"},
    {Kind::Windows1254, "Windows-1254", Group::Turkish, "CP1254"},
    {Kind::Iso8859_9, "ISO-8859-9", Group::Turkish, "ISO-8859-9"},
    {Kind::Windows1255, "Windows-1255", Group::Hebrew, "CP1255"},
    {Kind::Iso8859_8, "ISO-8859-8", Group::Hebrew, "ISO-8859-8"},
    {Kind::Windows1256, "Windows-1256", Group::Arabic, "CP1256"},
    {Kind::Iso8859_6, "ISO-8859-6", Group::Arabic, "ISO-8859-6"},
    {Kind::Windows1258, "Windows-1258", Group::Vietnamese, "CP1258"},
    {Kind::Iso8859_11, "ISO-8859-11", Group::Thai, "ISO-8859-11"},
    // Shift-JIS as Windows writes it: byte 5C is the backslash and 7E the tilde, as in ASCII.
    {Kind::ShiftJis, "Shift-JIS", Group::EastAsian, "CP932"},
    {Kind::EucJp, "EUC-JP", Group::EastAsian, "EUC-JP"},
    {Kind::Gb18030, "GB18030", Group::EastAsian, "GB18030"},
    {Kind::Big5, "Big5", Group::EastAsian, "BIG5"},
    {Kind::EucKr, "EUC-KR", Group::EastAsian, "EUC-KR"},
};

const Info* infoOf(Kind kind)
{
    for (const Info& info : kEncodings)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

// Only the three Unicode kinds have a mark. Every other kind gets an empty view, which Decode's
// startsWith always matches and which adds nothing to a save.
QByteArrayView markOf(Kind kind)
{
    switch (kind) {
    case Kind::Utf8:
        return QByteArrayView(kUtf8Mark, 3);
    case Kind::Utf16LE:
        return QByteArrayView(kUtf16LEMark, 2);
    case Kind::Utf16BE:
        return QByteArrayView(kUtf16BEMark, 2);
    default:
        return QByteArrayView();
    }
}

// The table of an 8-bit encoding; nullptr for the others, and for Windows-1255 and 1258, whose
// converter joins a letter and the marks after it into one character (and splits it again).
const ByteTables::ByteTable* tableOf(Kind kind)
{
    switch (kind) {
    case Kind::Windows1252:
        return &ByteTables::Of(ByteTables::Builtin::Windows1252);
    case Kind::Latin1:
        return &ByteTables::Of(ByteTables::Builtin::Latin1);
    case Kind::Latin9:
        return &ByteTables::Of(ByteTables::Builtin::Latin9);
    case Kind::AsRead:
    case Kind::Utf8:
    case Kind::Utf16LE:
    case Kind::Utf16BE:
    case Kind::Windows1255:
    case Kind::Windows1258:
    case Kind::ShiftJis:
    case Kind::EucJp:
    case Kind::Gb18030:
    case Kind::Big5:
    case Kind::EucKr:
        return nullptr;
    // The remaining 8-bit kinds use whatever ByteTables::Of gives for their converter name. A kind
    // without a converter gets nullptr and goes to the converter path.
    default: {
        const Info* info = infoOf(kind);
        return info && info->converter ? ByteTables::Of(info->converter) : nullptr;
    }
    }
}

bool decodeUtf16(QByteArrayView bytes, Kind kind, QByteArray* text)
{
    // An odd count cannot be whole 16-bit code units, so 5 bytes fail here before any decoding.
    if (bytes.size() % 2)
        return false;
    // Stateless, so nothing carries over between calls. hasError then reports any invalid code
    // unit in this input, such as an unpaired surrogate.
    QStringDecoder decoder(kind == Kind::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *text = decoded.toUtf8();
    return true;
}

bool encodeUtf16(QByteArrayView text, Kind kind, QByteArray* bytes)
{
    // The editor's text is decoded from UTF-8 first. Text held as read that is not valid UTF-8
    // sets the error and cannot be saved as UTF-16.
    QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = fromUtf8.decode(text);
    if (fromUtf8.hasError())
        return false;
    QStringEncoder encoder(kind == Kind::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    *bytes += QByteArray(encoder.encode(decoded));
    // The UTF-16 bytes go after any mark Encode already put in *bytes.
    return !encoder.hasError();
}

// The text of bytes without a mark, in the encoding; false when they are not valid in it.
bool decodeBody(QByteArrayView body, Kind kind, QByteArray* text)
{
    switch (kind) {
    case Kind::AsRead:
        *text = LargeAllocations::Copy(body);
        return true;
    // UTF-8 needs no conversion: the bytes are the text, and they are valid only if IsUtf8 accepts
    // them.
    case Kind::Utf8:
        *text = LargeAllocations::Copy(body);
        return TextEncoding::IsUtf8(body);
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return decodeUtf16(body, kind, text);
    default:
        if (const ByteTables::ByteTable* table = tableOf(kind))
            return ByteTables::Decode(body, *table, text);
        // Encode reads the converted bytes from after its mark, so Convert adds to what the array
        // holds. Emptying it here keeps older content out of the text.
        text->clear();
        return ByteConversions::Convert("UTF-8", infoOf(kind)->converter, body, text);
    }
}

} // namespace

namespace TextEncoding {

QList<Kind> Choices()
{
    QList<Kind> kinds;
    for (const Info& info : kEncodings)
        kinds << info.kind;
    return kinds;
}

Group GroupOf(Kind kind)
{
    const Info* info = infoOf(kind);
    // AsRead, the one kind missing from the table, falls in the Unicode group.
    return info ? info->group : Group::Unicode;
}

QString GroupName(Group group)
{
    switch (group) {
    case Group::Unicode:
        return QStringLiteral("Unicode");
    case Group::Western:
        return QStringLiteral("Western European");
    case Group::CentralEuropean:
        return QStringLiteral("Central European");
    case Group::Baltic:
        return QStringLiteral("Baltic and Nordic");
    case Group::Cyrillic:
        return QStringLiteral("Cyrillic");
    case Group::Greek:
        return QStringLiteral("Greek");
    case Group::Turkish:
        return QStringLiteral("Turkish");
    case Group::Hebrew:
        return QStringLiteral("Hebrew");
    case Group::Arabic:
        return QStringLiteral("Arabic");
    case Group::Vietnamese:
        return QStringLiteral("Vietnamese");
    case Group::Thai:
        return QStringLiteral("Thai");
    case Group::EastAsian:
        return QStringLiteral("East Asian");
    }
    // Reached only for a value outside the enumerators, since the switch names each Group.
    return QString();
}

QString Name(Kind kind)
{
    if (kind == Kind::AsRead)
        return QStringLiteral("UTF-8 (bytes as read)");
    const Info* info = infoOf(kind);
    return info ? QString::fromLatin1(info->name) : QString();
}

QByteArray Key(Kind kind)
{
    // The key is the name in lower case with spaces turned into hyphens: "UTF-16 LE" gives
    // utf-16-le and "Mac Roman" gives mac-roman.
    return kind == Kind::AsRead ? QByteArray("as-read") : Name(kind).toLower().toLatin1().replace(' ', '-');
}

Kind FromKey(QByteArrayView key)
{
    // Each choice's key is tried in menu order. An unknown or empty key reads as AsRead, the same
    // as the stored key "as-read".
    for (Kind kind : Choices())
        if (Key(kind) == key)
            return kind;
    return Kind::AsRead;
}

QByteArray ConverterName(Kind kind)
{
    const Info* info = infoOf(kind);
    return info && info->converter ? QByteArray(info->converter) : QByteArray();
}

QByteArrayView Mark(Kind kind)
{
    return markOf(kind);
}

bool IsUtf8(QByteArrayView bytes)
{
    // Every file opened passes through here: the common sequences are checked inline.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // A continuation byte has 10 as its top two bits, i.e. 80 to BF.
    const auto follows = [&](qsizetype at) { return (data[at] & 0xC0) == 0x80; };
    qsizetype i = 0;
    // i always stands on the first byte of a sequence. Each branch moves past a whole sequence or
    // returns false on the first bad byte.
    while (i < size) {
        const unsigned char first = data[i];
        if (first < 0x80) {
            // Runs of ASCII a block at a time; letters beyond it one after another.
            i += AsciiRuns::PrefixLength(bytes.data() + i, size - i);
        } else if (first >= 0xC2 && first <= 0xDF) {
            // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
            // C3 A9 passes, while a lone C3 as the last byte fails the size test.
            if (i + 1 >= size || !follows(i + 1))
                return false;
            i += 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            // No overlong forms and no surrogates.
            if (i + 2 >= size || !follows(i + 1) || !follows(i + 2) || (first == 0xE0 && data[i + 1] < 0xA0) ||
                (first == 0xED && data[i + 1] > 0x9F))
                return false;
            i += 3;
        } else if (first >= 0xF0 && first <= 0xF4) {
            // Nothing overlong and nothing past U+10FFFF.
            if (i + 3 >= size || !follows(i + 1) || !follows(i + 2) || !follows(i + 3) ||
                (first == 0xF0 && data[i + 1] < 0x90) || (first == 0xF4 && data[i + 1] > 0x8F))
                return false;
            i += 4;
        } else {
            // This is a stray continuation byte (80 to BF), or C0, C1 or F5 to FF, none of which
            // can start a sequence.
            return false;
        }
    }
    return true;
}

// Only kinds with a byte table count. Windows-1255, Windows-1258 and the multibyte East Asian
// encodings go through the converter and answer false.
bool ReadsByteByByte(Kind kind) { return tableOf(kind) != nullptr; }

bool Decode(QByteArrayView bytes, Encoding encoding, QByteArray* text)
{
    // AsRead accepts any bytes, with no mark check and no round trip.
    if (encoding.kind == Kind::AsRead) {
        *text = LargeAllocations::Copy(bytes);
        return true;
    }
    // With mark set, the bytes must begin with the kind's mark, and decoding starts after it. A
    // 6-byte UTF-16 LE file with its mark decodes the last 4. With mark unset nothing is stripped.
    const QByteArrayView mark = encoding.mark ? markOf(encoding.kind) : QByteArrayView();
    if (!bytes.startsWith(mark))
        return false;
    QByteArray decoded;
    if (!decodeBody(bytes.sliced(mark.size()), encoding.kind, &decoded))
        return false;
    // Shown only when a save of the text gives exactly the bytes read; text read with a table
    // always does, each of its bytes being a character of its own.
    QByteArray back;
    // Encoding again with the same mark flag must give the file back byte for byte; a converter
    // that writes a character in another form fails here.
    if (!tableOf(encoding.kind) && (!Encode(decoded, encoding, &back) || back != bytes))
        return false;
    *text = std::move(decoded);
    return true;
}

bool Encode(QByteArrayView text, Encoding encoding, QByteArray* bytes)
{
    bytes->clear();
    if (encoding.kind == Kind::AsRead) {
        *bytes = LargeAllocations::Copy(text);
        return true;
    }
    // The mark is laid down first. The UTF-16 and converter routes add their bytes after it, while
    // the UTF-8 route rebuilds the whole array.
    const QByteArrayView mark = encoding.mark ? markOf(encoding.kind) : QByteArrayView();
    *bytes = mark.toByteArray();
    switch (encoding.kind) {
    case Kind::Utf8:
        // Text held as read may contain bytes that are not UTF-8, and such text cannot be saved as
        // UTF-8.
        if (!IsUtf8(text))
            return false;
        // The mark and the text, written once into an array of their size.
        *bytes = LargeAllocations::Uninitialized(mark.size() + text.size());
        if (!mark.isEmpty())
            std::memcpy(bytes->data(), mark.data(), size_t(mark.size()));
        if (!text.isEmpty())
            std::memcpy(bytes->data() + mark.size(), text.data(), size_t(text.size()));
        return true;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return encodeUtf16(text, encoding.kind, bytes);
    default:
        break;
    }
    // The tables give each character one byte and each byte one character.
    if (const ByteTables::ByteTable* table = tableOf(encoding.kind))
        return ByteTables::Encode(text, *table, bytes);
    // A converter may write a character in a form that reads back as another: the text is read
    // back and must be the same.
    const qsizetype start = bytes->size();
    QByteArray readBack;
    // The read-back is sliced from start so the mark is skipped and only the converted bytes are
    // compared with the text.
    return ByteConversions::Convert(infoOf(encoding.kind)->converter, "UTF-8", text, bytes) &&
           decodeBody(QByteArrayView(*bytes).sliced(start), encoding.kind, &readBack) && readBack == text;
}

} // namespace TextEncoding
