// The editor pane's character formats and link marks: the members of EditorPane that work with
// the editing component's styles and indicators.
#include "editor/EditorPane.h"

#include "platform/LargeAllocations.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>

#include <cmath>

namespace {
using Sci = QsciScintillaBase;

// Styles 32 to 39 are the component's own; formats take the numbers from 40 up to 255.
constexpr int kFirstFormatStyle = 40;
constexpr int kLastFormatStyle = 255;
// Indicators far above the ones a lexer would use.
constexpr int kStrikeIndicator = 29;
constexpr int kLinkTextIndicator = 30;
constexpr int kLinkLineIndicator = 31;
const QColor kLinkColour(0x00, 0x00, 0xFF);
} // namespace

void EditorPane::setupFormats()
{
    send(Sci::SCI_INDICSETSTYLE, kStrikeIndicator, Sci::INDIC_STRIKE);
    send(Sci::SCI_INDICSETSTYLE, kLinkTextIndicator, Sci::INDIC_TEXTFORE);
    send(Sci::SCI_INDICSETSTYLE, kLinkLineIndicator, Sci::INDIC_PLAIN);
    // Under the mouse a link's underline thickens; a mark that changes on hover also makes the
    // component show the pointing hand over it.
    send(Sci::SCI_INDICSETHOVERSTYLE, kLinkLineIndicator, Sci::INDIC_COMPOSITIONTHICK);
    SetLinkColor(kLinkColour);
}

void EditorPane::SetLinkColor(const QColor& colour)
{
    m_linkColour = colour;
    for (int indicator : {kLinkTextIndicator, kLinkLineIndicator}) {
        m_sci->SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(indicator), colour);
        m_sci->SendScintilla(Sci::SCI_INDICSETHOVERFORE, static_cast<unsigned long>(indicator), colour);
    }
}

void EditorPane::textInserted(long position, long length)
{
    const long end = position + length;
    if (m_settingText) {
        // A new text starts in the base font: a format chosen for the old text does not carry over.
        m_pendingStyle = -1;
        if (Font().strikeOut())
            applyStyle(position, end, 0, true);
        return;
    }
    int style = 0;
    bool strike = Font().strikeOut();
    if (m_pendingStyle >= 0 && position == m_pendingPos) {
        style = m_pendingStyle;
        strike = m_pendingStrike;
        m_pendingStyle = -1;
    } else {
        // New text takes the format of the character before it, or after it at the very start.
        const long neighbour = position > 0 ? position - 1 : (end < send(Sci::SCI_GETLENGTH) ? end : -1);
        if (neighbour >= 0) {
            style = int(send(Sci::SCI_GETSTYLEAT, neighbour));
            // The plain style's twin is no format: the text keeps the plain style it came in with.
            if (style == kPlainTwinStyle)
                style = 0;
            strike = send(Sci::SCI_INDICATORVALUEAT, kStrikeIndicator, neighbour) != 0;
        }
    }
    // Unformatted text needs no styling unless a struck-through run could have spread into it.
    if (style != 0 || strike || send(Sci::SCI_INDICATORVALUEAT, kStrikeIndicator, position) != 0)
        applyStyle(position, end, style, strike);
}

void EditorPane::applyStyle(long start, long end, int style, bool strike)
{
    if (end <= start)
        return;
    send(Sci::SCI_STARTSTYLING, start, 0);
    send(Sci::SCI_SETSTYLING, end - start, style);
    send(Sci::SCI_SETINDICATORCURRENT, kStrikeIndicator);
    if (strike) {
        send(Sci::SCI_SETINDICATORVALUE, 1);
        send(Sci::SCI_INDICATORFILLRANGE, start, end - start);
    } else {
        send(Sci::SCI_INDICATORCLEARRANGE, start, end - start);
    }
}

int EditorPane::formatStyle(const QFont& font, const QColor& colour)
{
    int index = -1;
    for (int i = 0; i < m_formats.size(); ++i)
        if (m_formats.at(i).font == font && m_formats.at(i).colour == colour)
            index = i;
    if (index < 0) {
        // When every style number is taken, the last one is redefined.
        if (kFirstFormatStyle + m_formats.size() > kLastFormatStyle)
            m_formats.removeLast();
        m_formats.append(CharFormat{font, colour});
        index = int(m_formats.size()) - 1;
    }
    const unsigned long style = kFirstFormatStyle + index;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : Font().pointSizeF();
    m_sci->SendScintilla(Sci::SCI_STYLESETFONT, style, font.family().toUtf8().constData());
    send(Sci::SCI_STYLESETSIZEFRACTIONAL, style, std::lround(points * 100));
    send(Sci::SCI_STYLESETWEIGHT, style, int(font.weight()));
    send(Sci::SCI_STYLESETITALIC, style, font.italic());
    send(Sci::SCI_STYLESETUNDERLINE, style, font.underline());
    m_sci->SendScintilla(Sci::SCI_STYLESETFORE, style, colour);
    m_sci->SendScintilla(Sci::SCI_STYLESETBACK, style, BackColor());
    m_sci->SendScintilla(Sci::SCI_INDICSETFORE, kStrikeIndicator, colour);
    return int(style);
}

void EditorPane::restyleFormatBacks(const QColor& colour)
{
    for (int i = 0; i < m_formats.size(); ++i)
        m_sci->SendScintilla(Sci::SCI_STYLESETBACK, static_cast<unsigned long>(kFirstFormatStyle + i), colour);
}

void EditorPane::recolourFormats(const QColor& colour)
{
    // A format keeps its font; the colour is the whole text's.
    for (int i = 0; i < m_formats.size(); ++i) {
        m_formats[i].colour = colour;
        m_sci->SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(kFirstFormatStyle + i), colour);
    }
    m_sci->SendScintilla(Sci::SCI_INDICSETFORE, kStrikeIndicator, colour);
}

void EditorPane::keepFormatOfStart()
{
    if (send(Sci::SCI_GETLENGTH) == 0)
        return;
    m_pendingStyle = int(send(Sci::SCI_GETSTYLEAT, 0));
    m_pendingStrike = send(Sci::SCI_INDICATORVALUEAT, kStrikeIndicator, 0) != 0;
    m_pendingPos = 0;
}

int EditorPane::selFormatStyle() const
{
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    const long length = send(Sci::SCI_GETLENGTH);
    int style = -1;
    if (start == end && m_pendingStyle >= 0 && start == m_pendingPos) {
        style = m_pendingStyle;
    } else if (length > 0) {
        // At the caret, the format is that of the character before it (the text typed there gets it).
        const long at = qMin((start == end && start > 0) ? start - 1 : start, length - 1);
        style = int(send(Sci::SCI_GETSTYLEAT, at));
    }
    const int index = style - kFirstFormatStyle;
    return index >= 0 && index < m_formats.size() ? style : -1;
}

QFont EditorPane::SelFont() const
{
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    const long length = send(Sci::SCI_GETLENGTH);
    const int style = selFormatStyle();
    QFont font = style >= 0 ? m_formats.at(style - kFirstFormatStyle).font : Font();
    if (start == end && m_pendingStyle >= 0 && start == m_pendingPos) {
        font.setStrikeOut(m_pendingStrike);
        return font;
    }
    if (length == 0)
        return font;
    const long at = qMin((start == end && start > 0) ? start - 1 : start, length - 1);
    font.setStrikeOut(send(Sci::SCI_INDICATORVALUEAT, kStrikeIndicator, at) != 0);
    return font;
}

QColor EditorPane::SelColor() const
{
    const int style = selFormatStyle();
    return style >= 0 ? m_formats.at(style - kFirstFormatStyle).colour : m_textColour;
}

void EditorPane::SetSelFont(const QFont& font, const QColor& colour)
{
    makeRoomForFormats();
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    // Formatting the whole text leaves every earlier format unused: their styles are free again.
    if (start == 0 && end == send(Sci::SCI_GETLENGTH))
        m_formats.clear();
    const int style = formatStyle(font, colour);
    if (start == end) {
        m_pendingStyle = style;
        m_pendingStrike = font.strikeOut();
        m_pendingPos = start;
        return;
    }
    m_pendingStyle = -1;
    applyStyle(start, end, style, font.strikeOut());
}

QList<QPair<int, int>> EditorPane::VisibleByteRanges(int margin) const
{
    QList<QPair<int, int>> ranges;
    // Nothing is in view until a long line has been laid out (asking where it is would lay it out).
    if (m_layoutDeferred)
        return ranges;
    const long first = send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = send(Sci::SCI_LINESONSCREEN) + 1;
    const long lines = send(Sci::SCI_GETLINECOUNT);
    const int width = m_sci->viewport()->width();
    for (long display = first; display < first + shown; ++display) {
        const long docLine = send(Sci::SCI_DOCLINEFROMVISIBLE, display);
        if (docLine >= lines)
            break;
        const long lineStart = send(Sci::SCI_POSITIONFROMLINE, docLine);
        const long lineEnd = send(Sci::SCI_GETLINEENDPOSITION, docLine);
        // Only what is in view of a long line counts, so that a huge line costs no more than a short one.
        const long height = qMax(1L, send(Sci::SCI_TEXTHEIGHT, docLine));
        const long y = (display - first) * height + height / 2;
        const long left = send(Sci::SCI_POSITIONFROMPOINT, 0, y);
        const long right = send(Sci::SCI_POSITIONFROMPOINT, width, y);
        const int from = int(qMax(lineStart, qMin(left, right) - margin));
        const int to = int(qMin(lineEnd, qMax(left, right) + margin));
        // The line end between two lines shown whole does not split them.
        if (!ranges.isEmpty() && from - ranges.last().second <= 2)
            ranges.last().second = qMax(ranges.last().second, to);
        else
            ranges.append({from, to});
    }
    return ranges;
}

QByteArray EditorPane::BytesRange(int start, int end) const
{
    const long length = send(Sci::SCI_GETLENGTH);
    const long from = qBound(0L, long(start), length);
    const long to = qBound(from, long(end), length);
    if (to == from)
        return QByteArray();
    const auto* data = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, from, to - from));
    return data ? LargeAllocations::Copy(QByteArrayView(data, to - from)) : QByteArray();
}

void EditorPane::MarkLinks(int start, int end, const QList<QPair<int, int>>& links)
{
    // Marking the same links again would redraw the text and start another round of updates.
    QList<QPair<int, int>> marked;
    for (long pos = start; pos < end;) {
        const long runEnd = qMin(long(end), send(Sci::SCI_INDICATOREND, kLinkTextIndicator, pos));
        if (send(Sci::SCI_INDICATORVALUEAT, kLinkTextIndicator, pos))
            marked.append({int(qMax(long(start), send(Sci::SCI_INDICATORSTART, kLinkTextIndicator, pos))), int(runEnd)});
        if (runEnd <= pos)
            break;
        pos = runEnd;
    }
    if (marked == links)
        return;
    for (int indicator : {kLinkTextIndicator, kLinkLineIndicator}) {
        send(Sci::SCI_SETINDICATORCURRENT, indicator);
        send(Sci::SCI_INDICATORCLEARRANGE, start, end - start);
        send(Sci::SCI_SETINDICATORVALUE, 1);
        for (const QPair<int, int>& link : links)
            send(Sci::SCI_INDICATORFILLRANGE, link.first, link.second - link.first);
    }
}

void EditorPane::ClearLinks()
{
    const long length = send(Sci::SCI_GETLENGTH);
    for (int indicator : {kLinkTextIndicator, kLinkLineIndicator}) {
        send(Sci::SCI_SETINDICATORCURRENT, indicator);
        send(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    }
}

QPoint EditorPane::PointFromChar(int position) const
{
    const long pos = charToPos(position);
    return QPoint(int(send(Sci::SCI_POINTXFROMPOSITION, 0, pos)), int(send(Sci::SCI_POINTYFROMPOSITION, 0, pos)));
}

int EditorPane::CharFromPoint(const QPoint& point) const
{
    return posToChar(send(Sci::SCI_POSITIONFROMPOINT, point.x(), point.y()));
}

bool EditorPane::linkClick(QObject* watched, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched != m_sci->viewport() || mouse->button() != Qt::LeftButton)
        return false;
    // A drag that selected text ends on a link without opening it.
    if (send(Sci::SCI_GETSELECTIONSTART) != send(Sci::SCI_GETSELECTIONEND))
        return false;
    const QPoint at = mouse->position().toPoint();
    const long pos = send(Sci::SCI_CHARPOSITIONFROMPOINTCLOSE, at.x(), at.y());
    if (pos < 0 || !send(Sci::SCI_INDICATORVALUEAT, kLinkTextIndicator, pos))
        return false;
    const long start = send(Sci::SCI_INDICATORSTART, kLinkTextIndicator, pos);
    const long end = send(Sci::SCI_INDICATOREND, kLinkTextIndicator, pos);
    Q_EMIT LinkClicked(posToChar(start), posToChar(end));
    return true;
}

void EditorPane::makeRoomForFormats()
{
    if (!(send(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE))
        return;
    // The same text goes into a document with a style byte per character, which takes the place of
    // the one shown; what the user sees (selection, scroll, line end, modified state) stays.
    const QByteArrayView text = TextView();
    const ShownView view = shownView();
    // Strike-through and link marks are kept apart from the styles: they are carried across.
    QList<QPair<int, QPair<long, long>>> marks;
    for (int indicator : {kStrikeIndicator, kLinkTextIndicator, kLinkLineIndicator}) {
        for (long pos = 0; pos < text.size();) {
            const long end = send(Sci::SCI_INDICATOREND, indicator, pos);
            if (send(Sci::SCI_INDICATORVALUEAT, indicator, pos))
                marks.append({indicator, {pos, end}});
            if (end <= pos)
                break;
            pos = end;
        }
    }
    // The text view stays valid: the document it points into lives until it is released below.
    const long previous = replaceDocument(text.size(), Sci::SC_DOCUMENTOPTION_DEFAULT);
    const bool settingText = m_settingText;
    m_settingText = true;
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    m_sci->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    examineInsertedBytes();
    for (const auto& [indicator, range] : marks) {
        send(Sci::SCI_SETINDICATORCURRENT, indicator);
        send(Sci::SCI_SETINDICATORVALUE, 1);
        send(Sci::SCI_INDICATORFILLRANGE, range.first, range.second - range.first);
    }
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_EMPTYUNDOBUFFER);
    m_insertPos = -1;
    m_changePending = false;
    m_settingText = settingText;
    send(Sci::SCI_RELEASEDOCUMENT, 0, previous);
    restoreView(view);
}
