#include "search/LabelButton.h"

#include <QMouseEvent>
#include <QPainter>

FilledShape::FilledShape(QWidget* parent) : QWidget(parent), m_fill(Qt::white)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilledShape::setFillColor(const QColor& colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    update();
}

void FilledShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LabelButton::LabelButton(const QString& caption, QWidget* parent) : ButtonLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    // Tab reaches it; a click leaves the focus in the field the person is typing in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    setFont(font);
    setTextColor(palette().color(QPalette::ButtonText));
}

QColor LabelButton::textColor() const
{
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void LabelButton::setTextColor(const QColor& colour)
{
    // Only the enabled groups: the disabled group keeps the platform's greyed text.
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    setPalette(p);
}

void LabelButton::mouseMoveEvent(QMouseEvent* event)
{
    // Accepted here so that the dialog below does not also see the move as one over its background.
    event->accept();
    Q_EMIT MouseMoved();
}
