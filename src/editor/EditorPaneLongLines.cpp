// Very long lines in the editor pane (minified files, logs): the members of EditorPane that keep
// them usable. The editing component lays out a whole line before it shows any of it, measuring
// the text through Qt piece by piece, and paints an unwrapped line by walking all of it. So a line
// over LongLineBytes is shown wrapped (paints then walk only the pieces in view), the caret does
// not blink on it, its text is cut into short pieces whose measurements the component remembers,
// and after a load it is laid out only once the window has been painted without it.
#include "editor/EditorPane.h"

#include "platform/Twips.h"

#include <Qsci/qsciscintilla.h>

#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include <utility>

namespace {
using Sci = QsciScintillaBase;

// Text typed or pasted into a long line keeps the plain style it comes in with (which needs no
// new layout) unless it is longer than this: then it is cut into pieces too.
constexpr long kCutFrom = 256;
// A word is kept in one piece up to this length when a piece around an edit is cut afresh.
constexpr int kWidenLimit = 64;

// What a byte is, for cutting a long line into pieces.
enum class Kind { Letter, Digit, Blank, Mark };

Kind kindOf(unsigned char c)
{
    if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80)
        return Kind::Letter;
    if (c >= '0' && c <= '9')
        return Kind::Digit;
    return c <= ' ' ? Kind::Blank : Kind::Mark;
}

// For each byte value, its kind (times two), plus one for the kinds whose runs stay whole. A long
// line is cut by looking each byte up once.
struct KindTable
{
    KindTable()
    {
        for (int c = 0; c < 256; ++c) {
            const Kind kind = kindOf(static_cast<unsigned char>(c));
            code[c] = static_cast<unsigned char>(int(kind) * 2 + (kind == Kind::Letter || kind == Kind::Mark ? 1 : 0));
        }
    }
    unsigned char code[256];
};
const KindTable kKinds;

// Whether two neighbouring bytes are measured in one piece. Words (letters, '_' and every byte
// beyond ASCII, so that scripts whose letters join are measured as they are drawn) and runs of
// punctuation stay whole: they recur, and a piece that recurs is measured once and then remembered.
// Each digit and blank is a piece of its own, since numbers rarely recur but digits always do.
bool joins(unsigned char before, unsigned char after)
{
    const unsigned char code = kKinds.code[before];
    return code == kKinds.code[after] && (code & 1);
}

// The plain styles of a run of text cut into pieces: the style flips wherever a piece ends, and
// the first byte's is `first`.
void cutIntoPieces(const unsigned char* data, qsizetype size, char first, char* styles)
{
    char style = first;
    for (qsizetype i = 0; i < size; ++i) {
        if (i > 0 && !joins(data[i - 1], data[i]))
            style = char(style ^ 1);
        styles[i] = style;
    }
}
} // namespace

long EditorPane::lineStart(long line) const
{
    return line >= send(Sci::SCI_GETLINECOUNT) ? send(Sci::SCI_GETLENGTH) : send(Sci::SCI_POSITIONFROMLINE, line);
}

void EditorPane::findLongLines(long firstLine, long lastLine, QList<long>& found) const
{
    // Lines that span no more than LongLineBytes together cannot hold a long one, so only the
    // parts of a big text that could are split further: a few thousand questions for 100 MB.
    if (lastLine <= firstLine || lineStart(lastLine) - lineStart(firstLine) <= LongLineBytes)
        return;
    if (lastLine - firstLine == 1) {
        found.append(firstLine);
        return;
    }
    const long middle = firstLine + (lastLine - firstLine) / 2;
    findLongLines(firstLine, middle, found);
    findLongLines(middle, lastLine, found);
}

void EditorPane::styleTokens(long start, long end)
{
    if (send(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE)
        return;
    const long length = send(Sci::SCI_GETLENGTH);
    start = qBound(0L, start, length);
    end = qBound(start, end, length);
    // A word cut by the edge of the range is taken whole.
    const auto joinsAt = [this](long pos) {
        return joins(send(Sci::SCI_GETCHARAT, pos - 1), send(Sci::SCI_GETCHARAT, pos));
    };
    for (int i = 0; i < kWidenLimit && start > 0 && joinsAt(start); ++i)
        --start;
    for (int i = 0; i < kWidenLimit && end < length && end > start && joinsAt(end); ++i)
        ++end;
    if (end <= start)
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(send(Sci::SCI_GETRANGEPOINTER, start, end - start));
    if (!data)
        return;
    // Text in a character format of its own keeps it.
    QByteArray kept;
    if (!m_formats.isEmpty()) {
        QByteArray styled(2 * (end - start) + 2, '\0');
        m_sci->SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, styled.data());
        kept.resize(end - start);
        for (qsizetype i = 0; i < end - start; ++i)
            kept[i] = styled.at(2 * i + 1);
    }
    QByteArray styles(end - start, Qt::Uninitialized);
    // The first piece differs from the one before it.
    static_assert(kPlainTwinStyle == 1, "pieces alternate styles 0 and 1");
    const char first = start > 0 && send(Sci::SCI_GETSTYLEAT, start - 1) == 0 ? char(kPlainTwinStyle) : char(0);
    cutIntoPieces(data, styles.size(), first, styles.data());
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept.at(i) != 0 && kept.at(i) != kPlainTwinStyle)
            styles[i] = kept.at(i);
    send(Sci::SCI_STARTSTYLING, start, 0);
    m_sci->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
    // The styles stay complete: the component has nothing left to ask for.
    send(Sci::SCI_STARTSTYLING, length, 0);
}

void EditorPane::syncTwinStyle()
{
    QByteArray face(send(Sci::SCI_STYLEGETFONT, 0) + 1, '\0');
    m_sci->SendScintilla(Sci::SCI_STYLEGETFONT, 0UL, static_cast<void*>(face.data()));
    m_sci->SendScintilla(Sci::SCI_STYLESETFONT, static_cast<uintptr_t>(kPlainTwinStyle), face.constData());
    for (const auto& [get, set] : {std::pair{Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::SCI_STYLESETSIZEFRACTIONAL},
                                   {Sci::SCI_STYLEGETWEIGHT, Sci::SCI_STYLESETWEIGHT},
                                   {Sci::SCI_STYLEGETITALIC, Sci::SCI_STYLESETITALIC},
                                   {Sci::SCI_STYLEGETUNDERLINE, Sci::SCI_STYLESETUNDERLINE},
                                   {Sci::SCI_STYLEGETFORE, Sci::SCI_STYLESETFORE},
                                   {Sci::SCI_STYLEGETBACK, Sci::SCI_STYLESETBACK},
                                   {Sci::SCI_STYLEGETCHARACTERSET, Sci::SCI_STYLESETCHARACTERSET},
                                   {Sci::SCI_STYLEGETCASE, Sci::SCI_STYLESETCASE}})
        send(set, kPlainTwinStyle, send(get, 0));
}

bool EditorPane::isWrapping() const
{
    return !m_layoutDeferred && (m_longLines || m_rightMargin != Twips::NoWrapMargin);
}

void EditorPane::applyWrapMode()
{
    m_sci->setWrapMode(isWrapping() ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Setting a wrap mode also sets the layout cache, to every line of the text when wrapping (a
    // copy of a big text many times over). The lines in view are kept: scrolling past a long line
    // does not lay it out again, and memory stays bounded.
    send(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
}

void EditorPane::followCaretLine()
{
    // A blinking caret repaints its line twice a second; on a long line, that is a cost to avoid.
    const long line = send(Sci::SCI_LINEFROMPOSITION, send(Sci::SCI_GETCURRENTPOS));
    const bool still = m_longLines && send(Sci::SCI_LINELENGTH, line) > LongLineBytes;
    if (still == m_caretStill)
        return;
    m_caretStill = still;
    send(Sci::SCI_SETCARETPERIOD, still ? 0 : m_caretPeriod);
}

void EditorPane::select(long anchor, long caret)
{
    if (!m_layoutDeferred) {
        send(Sci::SCI_SETSEL, anchor, caret);
        return;
    }
    send(Sci::SCI_SETCURRENTPOS, caret);
    send(Sci::SCI_SETANCHOR, anchor);
}

void EditorPane::reviewLongLines()
{
    QList<long> found;
    findLongLines(0, send(Sci::SCI_GETLINECOUNT), found);
    m_longLines = !found.isEmpty();
    m_layoutDeferred = m_longLines;
    if (m_longLines) {
        // The pieces need a style byte per character, which a big text is loaded without.
        makeRoomForFormats();
        for (long line : found)
            styleTokens(lineStart(line), lineStart(line + 1));
    }
    applyWrapMode();
    followCaretLine();
}

void EditorPane::showStartOfNewText()
{
    reviewLongLines();
    if (!m_layoutDeferred) {
        send(Sci::SCI_GOTOPOS, 0);
        return;
    }
    // Scrolling to the caret would lay the long line out now, before the window is shown.
    select(0, 0);
    send(Sci::SCI_SETFIRSTVISIBLELINE, 0);
    send(Sci::SCI_SETXOFFSET, 0);
}

void EditorPane::noteChangeForLongLines(long position, int type, long length)
{
    if (type & Sci::SC_MOD_BEFOREINSERT) {
        m_changedStart = position;
        m_changedEnd = position + length;
        return;
    }
    m_changedStart = m_changedEnd = position;
    if (m_longLines) {
        QList<long> touched;
        findLongLines(send(Sci::SCI_LINEFROMPOSITION, position),
                      send(Sci::SCI_LINEFROMPOSITION, position + length) + 1, touched);
        m_longLineShortened = m_longLineShortened || !touched.isEmpty();
    }
}

void EditorPane::reviewChangedLines()
{
    if (m_changedStart < 0)
        return;
    const long start = m_changedStart;
    const long end = m_changedEnd;
    m_changedStart = m_changedEnd = -1;
    QList<long> found;
    findLongLines(send(Sci::SCI_LINEFROMPOSITION, start), send(Sci::SCI_LINEFROMPOSITION, end) + 1, found);
    if (!found.isEmpty()) {
        if (!m_longLines) {
            // A line just became long: all of it is cut into pieces, once.
            for (long line : found)
                styleTokens(lineStart(line), lineStart(line + 1));
            m_longLines = true;
            applyWrapMode();
        } else if (end - start > kCutFrom) {
            styleTokens(start, end);
        }
    } else if (m_longLines && m_longLineShortened) {
        // Only taking text away can leave a text without long lines.
        findLongLines(0, send(Sci::SCI_GETLINECOUNT), found);
        if (found.isEmpty()) {
            m_longLines = false;
            applyWrapMode();
        }
    }
    m_longLineShortened = false;
    if (m_longLines)
        send(Sci::SCI_STARTSTYLING, send(Sci::SCI_GETLENGTH), 0);
    followCaretLine();
}

bool EditorPane::paintWhileDeferred(QEvent* event)
{
    if (!m_layoutDeferred)
        return false;
    // The window is shown now without the text, which is laid out right after this paint.
    QPainter painter(m_sci->viewport());
    painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), BackColor());
    if (!m_layoutQueued) {
        m_layoutQueued = true;
        QTimer::singleShot(0, this, &EditorPane::layOutLongLines);
    }
    return true;
}

void EditorPane::layOutLongLines()
{
    m_layoutQueued = false;
    if (!m_layoutDeferred)
        return;
    Q_EMIT LongLinesLayout(true);
    if (!m_loadProgress) {
        m_loadProgress = new QProgressBar(this);
        m_loadProgress->setTextVisible(false);
    }
    // The layout is one long step of the component's: the bar shows that work goes on.
    m_loadProgress->setRange(0, 0);
    const int height = qMax(6, fontMetrics().height() / 2);
    m_loadProgress->setGeometry(0, this->height() - height, width(), height);
    m_loadProgress->show();
    m_loadProgress->raise();
    window()->repaint();

    m_layoutDeferred = false;
    applyWrapMode();
    m_sci->viewport()->repaint();
    send(Sci::SCI_SCROLLCARET);
    m_loadProgress->hide();
    m_loadProgress->setRange(0, 1000);
    followCaretLine();
    Q_EMIT LongLinesLayout(false);
    Q_EMIT ViewChanged();
}
