#include "documents/TextEncoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

using TextEncoding::Kind;

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LEMark[] = "\xFF\xFE";
const char kUtf16BEMark[] = "\xFE\xFF";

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

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text at i, which moves past it; false at a byte that starts none.
bool nextCodePoint(QByteArrayView text, qsizetype& i, char32_t* c)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    if (first < 0x80) {
        *c = first;
        ++i;
        return true;
    }
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (i + length > text.size())
        return false;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *c = value;
    i += length;
    return true;
}

// An 8-bit encoding given by the characters of its bytes 0x80 to 0xFF.
struct ByteTable {
    std::array<char32_t, 256> toUnicode{};
    QHash<char32_t, char> fromUnicode;

    explicit ByteTable(const std::array<char32_t, 128>& high)
    {
        for (int b = 0; b < 256; ++b) {
            toUnicode[b] = b < 0x80 ? char32_t(b) : high[b - 0x80];
            fromUnicode.insert(toUnicode[b], char(b));
        }
    }
};

std::array<char32_t, 128> latin1High()
{
    std::array<char32_t, 128> high{};
    for (int b = 0; b < 128; ++b)
        high[b] = char32_t(0x80 + b);
    return high;
}

const ByteTable& tableOf(Kind kind)
{
    static const ByteTable latin1(latin1High());
    static const ByteTable latin9([] {
        std::array<char32_t, 128> high = latin1High();
        const std::pair<int, char32_t> changed[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                                                    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};
        for (const auto& [b, c] : changed)
            high[b - 0x80] = c;
        return high;
    }());
    // The five bytes Windows-1252 leaves unassigned stand for the C1 controls of the same value,
    // so that every byte decodes, and encodes back to itself.
    static const ByteTable windows1252([] {
        std::array<char32_t, 128> high = latin1High();
        const char32_t c1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int b = 0; b < 32; ++b)
            high[b] = c1[b];
        return high;
    }());
    switch (kind) {
    case Kind::Latin1:
        return latin1;
    case Kind::Latin9:
        return latin9;
    default:
        return windows1252;
    }
}

bool decodeTable(QByteArrayView bytes, const ByteTable& table, QByteArray* text)
{
    text->clear();
    text->reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes)
        appendUtf8(*text, table.toUnicode[static_cast<unsigned char>(b)]);
    return true;
}

bool encodeTable(QByteArrayView text, const ByteTable& table, QByteArray* bytes)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = 0;
        if (!nextCodePoint(text, i, &c))
            return false;
        const auto found = table.fromUnicode.constFind(c);
        if (found == table.fromUnicode.cend())
            return false;
        *bytes += *found;
    }
    return true;
}

bool decodeUtf16(QByteArrayView bytes, Kind kind, QByteArray* text)
{
    if (bytes.size() % 2)
        return false;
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
    QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = fromUtf8.decode(text);
    if (fromUtf8.hasError())
        return false;
    QStringEncoder encoder(kind == Kind::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    *bytes += QByteArray(encoder.encode(decoded));
    return !encoder.hasError();
}

const char* iconvName(Kind kind)
{
    switch (kind) {
    case Kind::Windows1251:
        return "CP1251";
    case Kind::Koi8R:
        return "KOI8-R";
    case Kind::ShiftJis:
        return "SHIFT_JIS";
    case Kind::Gb18030:
        return "GB18030";
    case Kind::EucKr:
        return "EUC-KR";
    default:
        return nullptr;
    }
}

// Converts with the C library, refusing any byte or character the other side cannot hold.
bool convert(const char* to, const char* from, QByteArrayView in, QByteArray* out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    char* source = const_cast<char*>(in.data());
    size_t sourceLeft = size_t(in.size());
    QByteArray result(qMax<qsizetype>(64, in.size() * 2), Qt::Uninitialized);
    size_t used = 0;
    bool ok = true;
    for (;;) {
        char* target = result.data() + used;
        size_t targetLeft = size_t(result.size()) - used;
        const size_t done = iconv(cd, sourceLeft ? &source : nullptr, &sourceLeft, &target, &targetLeft);
        used = size_t(target - result.data());
        if (done != size_t(-1)) {
            if (sourceLeft == 0)
                break;
            continue;
        }
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        result.resize(result.size() * 2);
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.truncate(qsizetype(used));
    *out += result;
    return true;
}

} // namespace

namespace TextEncoding {

QList<Kind> Choices()
{
    return {Kind::Utf8,   Kind::Utf16LE,     Kind::Utf16BE, Kind::Windows1252, Kind::Latin1, Kind::Latin9,
            Kind::Windows1251, Kind::Koi8R, Kind::ShiftJis, Kind::Gb18030,     Kind::EucKr};
}

QString Name(Kind kind)
{
    switch (kind) {
    case Kind::AsRead:
        return QStringLiteral("UTF-8 (bytes as read)");
    case Kind::Utf8:
        return QStringLiteral("UTF-8");
    case Kind::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Kind::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case Kind::Windows1252:
        return QStringLiteral("Windows-1252");
    case Kind::Latin1:
        return QStringLiteral("ISO-8859-1");
    case Kind::Latin9:
        return QStringLiteral("ISO-8859-15");
    case Kind::Windows1251:
        return QStringLiteral("Windows-1251");
    case Kind::Koi8R:
        return QStringLiteral("KOI8-R");
    case Kind::ShiftJis:
        return QStringLiteral("Shift-JIS");
    case Kind::Gb18030:
        return QStringLiteral("GB18030");
    case Kind::EucKr:
        return QStringLiteral("EUC-KR");
    }
    return QString();
}

QByteArray Key(Kind kind)
{
    return kind == Kind::AsRead ? QByteArray("as-read") : Name(kind).toLower().toLatin1().replace(' ', '-');
}

Kind FromKey(QByteArrayView key)
{
    for (Kind kind : Choices())
        if (Key(kind) == key)
            return kind;
    return Kind::AsRead;
}

QByteArrayView Mark(Kind kind)
{
    return markOf(kind);
}

bool IsUtf8(QByteArrayView bytes)
{
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII go eight bytes at a time.
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        char32_t c = 0;
        if (!nextCodePoint(bytes, i, &c))
            return false;
    }
    return true;
}

Encoding Detect(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf8Mark, 3)))
        return {Kind::Utf8, true};
    if (bytes.startsWith(QByteArrayView(kUtf16LEMark, 2)))
        return {Kind::Utf16LE, true};
    if (bytes.startsWith(QByteArrayView(kUtf16BEMark, 2)))
        return {Kind::Utf16BE, true};
    if (IsUtf8(bytes))
        return {Kind::AsRead, false};
    return {Kind::Windows1252, false};
}

bool Decode(QByteArrayView bytes, Encoding encoding, QByteArray* text)
{
    if (encoding.kind == Kind::AsRead) {
        *text = bytes.toByteArray();
        return true;
    }
    const QByteArrayView mark = encoding.mark ? markOf(encoding.kind) : QByteArrayView();
    if (!bytes.startsWith(mark))
        return false;
    const QByteArrayView body = bytes.sliced(mark.size());
    QByteArray decoded;
    bool ok = false;
    switch (encoding.kind) {
    case Kind::Utf8:
        ok = IsUtf8(body);
        decoded = body.toByteArray();
        break;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        ok = decodeUtf16(body, encoding.kind, &decoded);
        break;
    case Kind::Windows1252:
    case Kind::Latin1:
    case Kind::Latin9:
        ok = decodeTable(body, tableOf(encoding.kind), &decoded);
        break;
    default:
        ok = convert("UTF-8", iconvName(encoding.kind), body, &decoded);
        break;
    }
    // Shown only when a save of the text gives exactly the bytes read.
    QByteArray back;
    if (!ok || !Encode(decoded, encoding, &back) || back != bytes)
        return false;
    *text = std::move(decoded);
    return true;
}

bool Encode(QByteArrayView text, Encoding encoding, QByteArray* bytes)
{
    bytes->clear();
    if (encoding.kind == Kind::AsRead) {
        *bytes = text.toByteArray();
        return true;
    }
    if (encoding.mark)
        *bytes += markOf(encoding.kind).toByteArray();
    switch (encoding.kind) {
    case Kind::Utf8:
        if (!IsUtf8(text))
            return false;
        *bytes += text.toByteArray();
        return true;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return encodeUtf16(text, encoding.kind, bytes);
    case Kind::Windows1252:
    case Kind::Latin1:
    case Kind::Latin9:
        return encodeTable(text, tableOf(encoding.kind), bytes);
    default:
        return convert(iconvName(encoding.kind), "UTF-8", text, bytes);
    }
}

} // namespace TextEncoding
