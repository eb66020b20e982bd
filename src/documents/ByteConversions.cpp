#include "documents/ByteConversions.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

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

} // namespace

namespace ByteConversions {

bool NextCodePoint(QByteArrayView text, qsizetype& i, char32_t* c)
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

} // namespace ByteConversions

namespace {

using ByteConversions::Table;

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

const ByteTable& tableOf(Table kind)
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
    case Table::Latin1:
        return latin1;
    case Table::Latin9:
        return latin9;
    default:
        return windows1252;
    }
}

} // namespace

namespace ByteConversions {

void DecodeTable(QByteArrayView bytes, Table kind, QByteArray* text)
{
    const ByteTable& table = tableOf(kind);
    text->clear();
    text->reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes)
        appendUtf8(*text, table.toUnicode[static_cast<unsigned char>(b)]);
}

bool EncodeTable(QByteArrayView text, Table kind, QByteArray* bytes)
{
    const ByteTable& table = tableOf(kind);
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = 0;
        if (!NextCodePoint(text, i, &c))
            return false;
        const auto found = table.fromUnicode.constFind(c);
        if (found == table.fromUnicode.cend())
            return false;
        *bytes += *found;
    }
    return true;
}


// Converts with the C library, refusing any byte or character the other side cannot hold.
bool Convert(const char* to, const char* from, QByteArrayView in, QByteArray* out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    char* source = const_cast<char*>(in.data());
    size_t sourceLeft = size_t(in.size());
    QByteArray result(qMax<qsizetype>(64, in.size() * 2), Qt::Uninitialized);
    size_t used = 0;
    bool ok = true;
    // The input, then a call without input: a converter that holds back a character (to join a
    // combining mark to it, in Windows-1255 and 1258) writes it out only then.
    bool flushing = false;
    for (;;) {
        char* target = result.data() + used;
        size_t targetLeft = size_t(result.size()) - used;
        const size_t done = flushing ? iconv(cd, nullptr, nullptr, &target, &targetLeft)
                                     : iconv(cd, &source, &sourceLeft, &target, &targetLeft);
        used = size_t(target - result.data());
        if (done != size_t(-1)) {
            if (flushing)
                break;
            if (sourceLeft == 0)
                flushing = true;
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

} // namespace ByteConversions
