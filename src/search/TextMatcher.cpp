#include "search/TextMatcher.h"

#include <QChar>

namespace {

// Every byte of an invalid UTF-8 sequence stands for itself: a value past the last code point,
// so that it matches no typed character and is no word character.
constexpr char32_t kInvalidByte = 0x110000;

bool isTrail(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// How many bytes a lead byte starts; 1 for a byte that cannot start a sequence.
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// The editor steps over overlong forms, encoded surrogates, code points past U+10FFFF and the
// non-characters one byte at a time; so must we, or positions would drift apart.
bool isValidSequence(const unsigned char* s, int length)
{
    for (int i = 1; i < length; ++i)
        if (!isTrail(s[i]))
            return false;
    if (length == 3) {
        if (s[0] == 0xE0 && (s[1] & 0xE0) == 0x80)
            return false;
        if (s[0] == 0xED && (s[1] & 0xE0) == 0xA0)
            return false;
        if (s[0] == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF))
            return false;
        if (s[0] == 0xEF && s[1] == 0xB7 && ((s[2] & 0xF0) == 0x90 || (s[2] & 0xF0) == 0xA0))
            return false;
    } else if (length == 4) {
        if ((s[1] & 0x0F) == 0x0F && s[2] == 0xBF && (s[3] == 0xBE || s[3] == 0xBF))
            return false;
        if (s[0] == 0xF4 && s[1] > 0x8F)
            return false;
        if (s[0] == 0xF0 && (s[1] & 0xF0) == 0x80)
            return false;
    }
    return true;
}

bool isWordCharacter(char32_t c)
{
    if (c == U'_')
        return true;
    if (c >= kInvalidByte)
        return false;
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// A whole word may not begin or end between two word characters.
bool isBoundary(char32_t before, char32_t after)
{
    return !(isWordCharacter(before) && isWordCharacter(after));
}

} // namespace

TextMatcher::TextMatcher(QByteArrayView text, const QString& needle, int options)
    : m_text(text), m_matchCase(options & MatchCase), m_wholeWord(options & WholeWord)
{
    const QList<uint> ucs4 = needle.toUcs4();
    m_needle.reserve(ucs4.size());
    for (uint c : ucs4)
        m_needle.append(fold(c));
}

char32_t TextMatcher::decodeAt(int byte, int* width) const
{
    const auto* s = reinterpret_cast<const unsigned char*>(m_text.data()) + byte;
    if (s[0] < 0x80) {
        *width = 1;
        return s[0];
    }
    const int length = sequenceLength(s[0]);
    if (length == 1 || length > m_text.size() - byte || !isValidSequence(s, length)) {
        *width = 1;
        return kInvalidByte + s[0];
    }
    *width = length;
    char32_t c = s[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (s[i] & 0x3F);
    return c;
}

char32_t TextMatcher::fold(char32_t c) const
{
    if (m_matchCase)
        return c;
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return c >= kInvalidByte ? c : QChar::toCaseFolded(c);
}

TextMatcher::Cursor TextMatcher::seek(int character, char32_t* before) const
{
    Cursor at;
    *before = 0;
    const int size = int(m_text.size());
    while (at.character < character && at.byte < size) {
        int width = 1;
        *before = decodeAt(at.byte, &width);
        at.byte += width;
        ++at.character;
    }
    return at;
}

bool TextMatcher::matchesAt(int byte, Cursor* end, char32_t* last) const
{
    const int size = int(m_text.size());
    for (char32_t wanted : m_needle) {
        if (byte >= size)
            return false;
        int width = 1;
        *last = decodeAt(byte, &width);
        if (fold(*last) != wanted)
            return false;
        byte += width;
    }
    end->byte = byte;
    return true;
}

bool TextMatcher::scan(Cursor& at, char32_t& before, Cursor* end) const
{
    if (m_needle.isEmpty())
        return false;
    const int size = int(m_text.size());
    const char32_t first = m_needle.first();
    while (at.byte < size) {
        int width = 1;
        const char32_t c = decodeAt(at.byte, &width);
        char32_t last = 0;
        if (fold(c) == first && matchesAt(at.byte, end, &last)) {
            int afterWidth = 1;
            const char32_t after = end->byte < size ? decodeAt(end->byte, &afterWidth) : 0;
            if (!m_wholeWord || (isBoundary(before, c) && isBoundary(last, after))) {
                end->character = at.character + needleLength();
                return true;
            }
        }
        before = c;
        at.byte += width;
        ++at.character;
    }
    return false;
}

int TextMatcher::find(int from) const
{
    char32_t before = 0;
    Cursor at = seek(qMax(0, from), &before);
    if (at.character < from)
        return -1;
    Cursor end;
    return scan(at, before, &end) ? at.character : -1;
}

QList<TextMatcher::Range> TextMatcher::replaceAllRanges(const Range& first, const QString& replacement) const
{
    QList<Range> ranges{first};
    char32_t before = 0;
    Cursor at = seek(first.first, &before);
    if (at.character < first.first)
        return ranges;
    // Step over the first range: the search goes on after the text that replaces it.
    const int size = int(m_text.size());
    for (int i = 0; i < first.second && at.byte < size; ++i) {
        int width = 1;
        decodeAt(at.byte, &width);
        at.byte += width;
        ++at.character;
    }
    // In the new text the character before the search start is the last one inserted, or, when
    // nothing is inserted, the one that stood before the replaced range (which scan keeps).
    const QList<uint> inserted = replacement.toUcs4();
    Cursor end;
    for (;;) {
        if (!inserted.isEmpty())
            before = inserted.last();
        if (!scan(at, before, &end))
            break;
        ranges.append({at.character, needleLength()});
        at = end;
    }
    return ranges;
}
