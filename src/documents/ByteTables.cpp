/*
 * Builds 256-entry tables that map each byte of an 8-bit encoding to its UTF-8 form, and each
 * character back to its byte. tableFrom builds every table from a list of each byte's code point.
 * That list is either one of three built-in lists or one made by asking iconv to convert each byte
 * on its own. All tables live in function statics for the rest of the program. Decode measures its
 * output first and then fills a buffer of exactly that size. Encode appends at most one byte per
 * input byte and cuts back to the original bytes on failure.
 */
#include "documents/ByteTables.h"

#include "documents/ByteConversions.h"
#include "platform/AsciiRuns.h"
#include "platform/LargeAllocations.h"

#include <QHash>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace ByteTables {

struct ByteTable
{
    // Each byte's character as UTF-8, and its length: 0 for a byte the encoding leaves unassigned.
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<unsigned char, 256> length{};
    // Holds only assigned bytes, ASCII included, keyed by code point.
    QHash<char32_t, char> fromUnicode;
};

} // namespace ByteTables

namespace {

using ByteTables::ByteTable;

// Lies above every code point, so it can mark a byte that has no character.
constexpr char32_t kUnassigned = 0xFFFFFFFF;
// Writes c as UTF-8 into four bytes the caller provides and returns the count used. For example,
// 0x20AC gives 0xE0 | 0x2 = E2, 0x80 | (0x82 & 0x3F) = 82, and 0x80 | 0x2C = AC.
int toUtf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// A table from the character of every byte; nullptr when two bytes read as one character, which
// could not be written back, or when ASCII does not read as itself.
std::unique_ptr<ByteTable> tableFrom(const std::array<char32_t, 256>& characters)
{
    auto table = std::make_unique<ByteTable>();
    for (int b = 0; b < 256; ++b) {
        const char32_t c = characters[b];
        // This comes before the unassigned check, so an unassigned ASCII byte also refuses the
        // table. Encode and Decode copy ASCII bytes unchanged and rely on this.
        if (b < 0x80 && c != char32_t(b))
            return nullptr;
        if (c == kUnassigned)
            continue;
        // If a second byte gives the same character, Encode could not tell which byte to write.
        if (table->fromUnicode.contains(c))
            return nullptr;
        table->fromUnicode.insert(c, char(b));
        table->length[b] = static_cast<unsigned char>(toUtf8(c, table->utf8[b].data()));
    }
    return table;
}

// Each byte is its own code point.
std::array<char32_t, 256> latin1()
{
    std::array<char32_t, 256> characters{};
    for (int b = 0; b < 256; ++b)
        characters[b] = char32_t(b);
    return characters;
}

} // namespace

namespace ByteTables {

const ByteTable& Of(Builtin builtin)
{
    // Each static is built once, on first use.
    static const std::unique_ptr<ByteTable> plain = tableFrom(latin1());
    static const std::unique_ptr<ByteTable> latin9 = tableFrom([] {
        std::array<char32_t, 256> characters = latin1();
        // ISO-8859-15 differs from ISO-8859-1 in these eight bytes.
        const std::pair<int, char32_t> changed[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                                                    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};
        for (const auto& [b, c] : changed)
            characters[b] = c;
        return characters;
    }());
    static const std::unique_ptr<ByteTable> windows1252 = tableFrom([] {
        std::array<char32_t, 256> characters = latin1();
        // Covers bytes 0x80 to 0x9F. Entries such as 0x0081 keep the C1 control of the same value,
        // so no byte of this table is unassigned.
        const char32_t c1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int b = 0; b < 32; ++b)
            characters[0x80 + b] = c1[b];
        return characters;
    }());
    switch (builtin) {
    case Builtin::Latin1:
        return *plain;
    case Builtin::Latin9:
        return *latin9;
    // Covers Builtin::Windows1252.
    default:
        return *windows1252;
    }
}

const ByteTable* Of(const char* converter)
{
    // A failed table is cached as nullptr as well, so the 256 conversions run once per name.
    static std::map<std::string, std::unique_ptr<ByteTable>> built;
    const auto found = built.find(converter);
    if (found != built.end())
        return found->second.get();
    std::array<char32_t, 256> characters{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QByteArray text;
        // A byte stays unassigned when iconv refuses it or gives no output for it.
        characters[b] = kUnassigned;
        if (!ByteConversions::Convert("UTF-8", converter, QByteArrayView(&byte, 1), &text) || text.isEmpty())
            continue;
        qsizetype at = 0;
        char32_t c = 0;
        // A byte that reads as two characters, or as none until the next, is no table's.
        if (!ByteConversions::NextCodePoint(text, at, &c) || at != text.size()) {
            built.emplace(converter, nullptr);
            return nullptr;
        }
        characters[b] = c;
    }
    // tableFrom's nullptr, for duplicates or ASCII that does not read as itself, is cached here
    // too.
    return built.emplace(converter, tableFrom(characters)).first->second.get();
}

bool Decode(QByteArrayView bytes, const ByteTable& table, QByteArray* text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // The length first, so that the text is written once into a buffer of its size.
    qsizetype size = 0;
    // Runs of ASCII, the common case of every text file, are counted and copied a block at a time.
    const auto asciiRun = [&](qsizetype i) {
        return AsciiRuns::PrefixLength(reinterpret_cast<const char*>(in + i), n - i);
    };
    for (qsizetype i = 0; i < n;) {
        const qsizetype ascii = asciiRun(i);
        size += ascii;
        i += ascii;
        if (i == n)
            break;
        // The byte is taken here. For example, "a" then 0xE9 under Latin-1 counts 1 + 2 = 3 bytes.
        const int length = table.length[in[i++]];
        // An unassigned byte fails before *text is touched.
        if (length == 0)
            return false;
        size += length;
    }
    QByteArray out = LargeAllocations::Uninitialized(size);
    char* at = out.data();
    // This pass walks the same runs and lengths, so it fills exactly size bytes.
    for (qsizetype i = 0; i < n;) {
        const qsizetype ascii = asciiRun(i);
        std::memcpy(at, in + i, size_t(ascii));
        at += ascii;
        i += ascii;
        if (i == n)
            break;
        const unsigned char b = in[i++];
        const int length = table.length[b];
        std::memcpy(at, table.utf8[b].data(), size_t(length));
        at += length;
    }
    *text = std::move(out);
    return true;
}

bool Encode(QByteArrayView text, const ByteTable& table, QByteArray* bytes)
{
    const qsizetype start = bytes->size();
    // Every character gives one byte: never more bytes than the text has.
    QByteArray out = LargeAllocations::Uninitialized(start + text.size());
    // The new buffer takes the bytes already there, because Encode appends.
    std::memcpy(out.data(), bytes->constData(), size_t(start));
    *bytes = std::move(out);
    char* at = bytes->data() + start;
    for (qsizetype i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // ASCII maps to itself in every table, so it needs no lookup.
        if (b < 0x80) {
            *at++ = char(b);
            ++i;
            continue;
        }
        char32_t c = 0;
        // Invalid UTF-8 is refused the same way as a character with no byte.
        const auto found = ByteConversions::NextCodePoint(text, i, &c) ? table.fromUnicode.constFind(c)
                                                                       : table.fromUnicode.cend();
        if (found == table.fromUnicode.cend()) {
            // *bytes goes back to its length on entry.
            bytes->truncate(start);
            return false;
        }
        *at++ = *found;
    }
    // Shrinks to what was written. For example, "é" (2 bytes) becomes one byte, 0xE9, so the
    // buffer of start + 2 ends at start + 1.
    bytes->truncate(at - bytes->constData());
    return true;
}

} // namespace ByteTables
