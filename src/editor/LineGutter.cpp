/*
 * Paints the line numbers of the editor's visible lines in a strip beside it, with the caret's
 * line in its own colour. DrawLineNumbers compares a fresh snapshot from readEditor with m_state
 * and asks for a repaint only when they differ. paintEvent takes another snapshot and draws from
 * that, so m_state holds what was last drawn. VisibilityChanged reports showing and hiding.
 */
#include "editor/LineGutter.h"

#include "editor/EditorPane.h"
#include "editor/modLines.h"
#include "platform/Twips.h"

#include <QPainter>

const QColor LineGutter::kNumberColour(0x80, 0x80, 0x80);
const QColor LineGutter::kCaretLineColour(0xC0, 0x40, 0x00);
const QColor LineGutter::kBackColour(0xE0, 0xE0, 0xE0);

LineGutter::LineGutter(EditorPane* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackColour);
    setPalette(pal);
}

LineGutter::ViewState LineGutter::readEditor() const
{
    ViewState s;
    s.first = m_editor->FirstVisibleLine();
    s.count = modLines::GetLineCount(*m_editor);
    s.caretLine = modLines::GetCurrentLine(*m_editor);
    s.lineHeight = m_editor->LineHeightPixels();
    s.onScreen = m_editor->LinesOnScreen();
    s.font = m_editor->Font();
    return s;
}

void LineGutter::DrawLineNumbers()
{
    const ViewState now = readEditor();
    // m_state starts with first = -1, so the first call repaints unless the editor also reports
    // -1.
    if (now == m_state)
        return;
    m_state = now;
    update();
}

void LineGutter::paintEvent(QPaintEvent*)
{
    m_state = readEditor();
    QPainter painter(this);
    // Only the family and point size of the editor's font are carried over; its other attributes
    // are not.
    QFont font(m_state.font.family());
    font.setPointSizeF(m_state.font.pointSizeF());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int lineHeight = qMax(1, m_state.lineHeight);
    const int rightEdge = width() - Twips::ToPixels(200);
    // The baseline within a row is the font's ascent plus half the spare height, so a 16-pixel row
    // with a 14-pixel font gives ascent + 1.
    const int ascent = metrics.ascent() + qMax(0, (lineHeight - metrics.height()) / 2);
    // Only the lines that can be seen are drawn: one more than fits, for a partly shown last line.
    const int last = qMin(m_state.count, m_state.first + height() / lineHeight + 1);
    for (int n = m_state.first + 1; n <= last; ++n) {
        const QString digits = QString::number(n);
        const int x = rightEdge - metrics.horizontalAdvance(digits);
        const int y = (n - 1 - m_state.first) * lineHeight + ascent;
        painter.setPen(n == m_state.caretLine ? kCaretLineColour : kNumberColour);
        painter.drawText(x, y, QLatin1Char(' ') + digits + QLatin1Char(' '));
    }
}

void LineGutter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT VisibilityChanged(true);
}

void LineGutter::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT VisibilityChanged(false);
}
