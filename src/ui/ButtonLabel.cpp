#include "ui/ButtonLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

ButtonLabel::ButtonLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    // A label answers its access key only for a buddy; being its own buddy, it draws the key
    // underlined and receives the key itself.
    setBuddy(this);
}

QString ButtonLabel::shownText() const
{
    QString shown = text();
    const qsizetype marker = shown.indexOf(QLatin1Char('&'));
    if (marker >= 0 && marker + 1 < shown.size())
        shown.remove(marker, 1);
    return shown;
}

bool ButtonLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // Two controls of the window sharing the key: each press moves the focus to the next of
        // them, and Space or Enter then chooses.
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
            setFocus(Qt::ShortcutFocusReason);
        else if (isEnabled())
            Q_EMIT Clicked();
        return true;
    }
    return QLabel::event(event);
}

void ButtonLabel::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        if (isEnabled())
            Q_EMIT Clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ButtonLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ButtonLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT Clicked();
}

void ButtonLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}
