// Character positions in the editor pane. The component indexes where each line starts in
// characters, but counts the characters within a line one by one; on a line of megabytes, every
// caret query would then walk up to the whole line. Here ASCII text, the bulk of such lines, is
// counted eight bytes at a time, and only the bytes beyond ASCII are left to the component, which
// keeps its way of counting them (a valid UTF-8 sequence is one character, an invalid byte one).
#include "editor/EditorPane.h"

#include "platform/AsciiRuns.h"

#include <Qsci/qsciscintilla.h>

#include <cstring>

namespace {
using Sci = QsciScintillaBase;

// Bytes read in one piece when walking forward: a piece that spans the component's gap moves it,
// so the piece stays small.
constexpr long kPieceBytes = 1024 * 1024;

// How many bytes from the start are not ASCII.
long otherPrefix(const char* data, long size)
{
    long i = 0;
    while (i < size && static_cast<unsigned char>(data[i]) >= 0x80)
        ++i;
    return i;
}
} // namespace

long EditorPane::AsciiPrefix(const char* data, long size)
{
    return long(AsciiRuns::PrefixLength(data, size));
}

long EditorPane::countCharacters(long start, long end) const
{
    if (end <= start)
        return 0;
    const char* data = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, start, end - start));
    if (!data)
        return send(Sci::SCI_COUNTCHARACTERS, start, end);
    const long size = end - start;
    long count = 0;
    for (long i = 0; i < size;) {
        const long ascii = AsciiPrefix(data + i, size - i);
        count += ascii;
        i += ascii;
        if (i >= size)
            break;
        // An ASCII byte is never part of a longer character: the run between two is counted alone.
        const long other = otherPrefix(data + i, size - i);
        count += send(Sci::SCI_COUNTCHARACTERS, start + i, start + i + other);
        i += other;
    }
    return count;
}

long EditorPane::advanceCharacters(long from, long characters) const
{
    const long length = send(Sci::SCI_GETLENGTH);
    long pos = from;
    while (characters > 0 && pos < length) {
        const long pieceEnd = qMin(length, pos + kPieceBytes);
        const char* data = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, pos, pieceEnd - pos));
        if (!data)
            break;
        const long ascii = AsciiPrefix(data, qMin(pieceEnd - pos, characters));
        pos += ascii;
        characters -= ascii;
        if (characters == 0 || pos >= pieceEnd)
            continue;
        const long other = otherPrefix(data + ascii, pieceEnd - pos);
        if (pos + other >= pieceEnd && pieceEnd < length)
            break; // the run may go on past the piece: the component walks the rest
        const long inRun = send(Sci::SCI_COUNTCHARACTERS, pos, pos + other);
        if (inRun > characters)
            break;
        pos += other;
        characters -= inRun;
    }
    if (characters <= 0)
        return pos;
    const long found = send(Sci::SCI_POSITIONRELATIVE, pos, characters);
    // Past the end of the text the relative move fails (0): clamp to the end.
    return found > 0 ? found : length;
}

long EditorPane::charToPos(int character) const
{
    if (character <= 0)
        return 0;
    // Text of ASCII alone: a character is a byte.
    useCharacterIndex();
    if (!m_characterIndex)
        return qMin(long(character), send(Sci::SCI_GETLENGTH));
    const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, character, Sci::SC_LINECHARACTERINDEX_UTF32);
    const long lineStart = send(Sci::SCI_POSITIONFROMLINE, line);
    const long lineStartChar = send(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF32);
    const long rest = character - lineStartChar;
    if (rest <= 0)
        return lineStart;
    return advanceCharacters(lineStart, rest);
}

int EditorPane::posToChar(long position) const
{
    if (position <= 0)
        return 0;
    useCharacterIndex();
    if (!m_characterIndex)
        return int(qBound(0L, position, send(Sci::SCI_GETLENGTH)));
    const long line = send(Sci::SCI_LINEFROMPOSITION, position);
    const long lineStart = send(Sci::SCI_POSITIONFROMLINE, line);
    const long lineStartChar = send(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF32);
    return int(lineStartChar + countCharacters(lineStart, position));
}
